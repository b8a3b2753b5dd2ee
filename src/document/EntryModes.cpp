#include "document/EntryModes.h"

#include <cmath>

#include "calc/Calculation.h"
#include "document/NumberText.h"

namespace Doc {

using Database::Money;

std::optional<std::int64_t> PercentageOf(Money amount, Money base) {
    if (base == 0) return std::nullopt;
    const double percent =
        std::floor(static_cast<double>(amount) * 10000.0 / static_cast<double>(base) + 0.5);
    if (!(std::fabs(percent) <= static_cast<double>(kLargestHundredths))) return std::nullopt;
    return static_cast<std::int64_t>(percent);
}

MonthEntry::MonthEntry(int mode, Money expected, Database::Rate percent) {
    mode_ = ValidEntryMode(mode) ? mode : 0;
    lastShown_[0] = FormatHundredths(expected);
    for (int k = 1; k < kEntryModeCount; ++k)
        lastShown_[static_cast<size_t>(k)] = FormatHundredths(percent);
    text_ = lastShown_[static_cast<size_t>(mode_)];
    anchorMode_ = mode_;
    anchorText_ = text_;
}

void MonthEntry::Leave(std::string_view boxText) {
    lastShown_[static_cast<size_t>(mode_)] = FormatNumberText(boxText);
}

void MonthEntry::Set(int mode, std::string_view text) {
    mode_ = ValidEntryMode(mode) ? mode : 0;
    text_ = FormatNumberText(text);
    lastShown_[static_cast<size_t>(mode_)] = text_;
    anchorMode_ = mode_;
    anchorText_ = text_;
}

std::optional<Message> MonthEntry::ChangeMode(int mode, std::string_view boxText,
                                              const BaseOf& base) {
    if (!ValidEntryMode(mode)) return std::nullopt;
    const auto number = ParseHundredths(boxText);
    if (!number) return NumberEntryMessage(boxText);
    const std::string shown = FormatHundredths(*number);
    // A number the user typed is where the conversions start from; while it stands unchanged,
    // every conversion starts from it, so that going back to its mode gives it back exactly and
    // the roundings of the modes in between do not add up.
    if (shown != text_) {
        anchorMode_ = mode_;
        anchorText_ = shown;
    }
    lastShown_[static_cast<size_t>(mode_)] = shown;
    if (mode == mode_) {
        text_ = shown;
        return std::nullopt;
    }
    if (mode == anchorMode_) {
        text_ = anchorText_;
        mode_ = mode;
        return std::nullopt;
    }
    // The amount the number stands for ...
    const Money anchor = ParseHundredths(anchorText_).value_or(0);
    std::optional<Money> amount;
    if (anchorMode_ == 0) {
        amount = anchor;
    } else if (const auto b = base(anchorMode_); b && *b != 0) {
        try {
            amount = Calc::PercentOf(*b, anchor);
        } catch (const Database::FiguresTooLarge&) {
            amount.reset();  // no amount a figure holds: the number last shown in the new mode
        }
    }
    // ... in the new mode; without a base, the number last shown in that mode.
    std::optional<std::int64_t> converted;
    if (amount && mode == 0) {
        converted = amount;
    } else if (amount) {
        if (const auto b = base(mode)) converted = PercentageOf(*amount, *b);
    }
    text_ = converted ? FormatHundredths(*converted) : lastShown_[static_cast<size_t>(mode)];
    mode_ = mode;
    return std::nullopt;
}

}  // namespace Doc
