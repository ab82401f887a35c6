// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/num_words_lang_driver.h"

class TNumWordsEspanol : public TNumWordsLangDriver {
public:
    using TNumWordsLangDriver::TNumWordsLangDriver;

    bool HasGender(TGender Gender) override;
    QString NumberInWords(int TheNumber, TGender Gender) override;
    QString IMoneyInWords(int Major, int Minor, bool EuroMode) override;
};
