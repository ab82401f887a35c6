// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web fetch of the update check. It lives in a module of its own, loaded at the first
// check: the network library, with the proxy and Kerberos libraries it brings, would otherwise
// be loaded at every start of the program. The module and the program meet only through this
// plain function, so the module holds no code of the program's.

#include <QtGlobal>

class QObject;

extern "C" {

// Called once, on the thread that started the fetch: with the first bytes of the file (at most
// maxBytes) and a null error, or with a null bytes and the error's text.
using QuillmereUpdateDone = void (*)(void* context, const char* bytes, qint64 size, const char* error);

// Starts fetching url (http or https) on the calling thread's event loop and returns the object
// that owns the fetch: deleting it cancels the fetch, and done is not called then.
using QuillmereUpdateFetch = QObject* (*)(const char* url, int timeoutMs, qint64 maxBytes, void* context,
                                          QuillmereUpdateDone done);
}

namespace platform {
inline constexpr char kUpdateFetchSymbol[] = "quillmere_update_fetch";
} // namespace platform
