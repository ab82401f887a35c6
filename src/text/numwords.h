// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Amount in words: the front that picks a language driver from the user's locale.

#include "text/num_words_lang_driver.h"
#include "text/numwords_error.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

namespace text {
struct LocaleInfo;
}

class TNumWords {
public:
    // Follows the user's current locale; the driver is chosen on the first call that needs one.
    TNumWords();
    // Uses the given locale in place of the user's.
    explicit TNumWords(const QLocale& UserLocale);
    ~TNumWords();

    TNumWords(const TNumWords&) = delete;
    TNumWords& operator=(const TNumWords&) = delete;

    // Replaces the locale and drops the driver, so that the next call selects again.
    void SetUserLocale(const QLocale& UserLocale);

    void SelectLocale(int CountryCode, int LanguageCode);
    bool HasGender(TGender Gender);
    QString Number(int TheNumber, TGender Gender);
    QString EMoney(double TheAmount, bool EuroMode);
    QString IMoney(int Major, int Minor, bool EuroMode);

    // The selected driver, or null before the first selection and after a failed one.
    TNumWordsLangDriver* LanguageDriver() const { return FLanguageDriver.get(); }

private:
    void SelectDefaultLocale();
    TNumWordsLangDriver& Driver();
    text::LocaleInfo UserInfo() const;

    std::optional<QLocale> FUserLocale;
    std::unique_ptr<TNumWordsLangDriver> FLanguageDriver;
};

// The one amount-in-words service of the process.
extern TNumWords GlobalNumWords;
