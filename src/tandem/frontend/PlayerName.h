#pragma once
// The player's name rules, shared by the main menu's name field and the enter-name page: the
// generated placeholder name, what counts as a blank entry, and the field's length limit.

#include <string>

namespace tandem::PlayerName {

/// Generated names are "Player_" and a number drawn evenly from [kFirstNumber, kEndNumber).
inline constexpr int kFirstNumber = 19000;
inline constexpr int kEndNumber = 100053;
/// Characters a name field holds (code points); longer names are cut.
inline constexpr int kFieldLimit = 16;

/// A fresh generated name: "Player_" followed by the drawn number in decimal (engine::Random).
std::string Generated();
/// True for an empty text or one of blanks only (spaces, tabs, line breaks).
bool IsBlank(const std::string& text);
/// The text cut to at most `limit` code points (0 = no limit), never splitting a character.
std::string CutToLimit(const std::string& text, int limit);

}  // namespace tandem::PlayerName
