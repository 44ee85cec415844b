// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// What is known of one recorded song. Copied freely: every song owns its strings.
struct Song {
    std::string title;
    std::string artist = "Led Zeppelin";
    std::int32_t year = 0;

    Song() = default;
    Song(std::string title, std::string artist, std::int32_t year)
        : title(std::move(title)), artist(std::move(artist)), year(year) {}
};

// Writes "<title> by <artist> recorded in <year>" and an end of line to std::cout, then flushes it.
// The fields are written byte for byte, control and NUL bytes included.
void ShowSongInfo(Song song);

// Returns a song with every field blank: empty title, empty artist, year 0.
[[nodiscard]] Song SetSongInfo();
