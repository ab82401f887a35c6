// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/num_words_lang_driver.h"

class TNumWordsTurkce : public TNumWordsLangDriver {
public:
    using TNumWordsLangDriver::TNumWordsLangDriver;

    bool HasGender(TGender Gender) override;
    QString NumberInWords(int TheNumber, TGender Gender) override;
    QString IMoneyInWords(int Major, int Minor, bool EuroMode) override;

    // Words for 0 to 999 without a group word; larger values read only their last three digits.
    static QString HundredsInWords(int Value);
};
