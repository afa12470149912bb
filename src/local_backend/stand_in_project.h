#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace vantelo::backend {

struct ProjectNames {
    std::string name;  // a Dart package name: snake_case, starts with a letter
    std::string title; // the same words, capitalised and spaced
};

// Names taken from the first few meaningful words of an app description
// ("Create a todo list app with tags" → todo_list_app, "Todo List App").
// Only ASCII letters and digits survive, so the names are safe to put into
// YAML and Dart string literals unquoted.
ProjectNames projectNamesFor(const std::string &description);

// A small GetX Flutter project in the JSON shape the generator prompt asks
// the models for: pubspec.yaml first, then main.dart, routes, theme, colours
// and a home module whose imports all resolve.
nlohmann::ordered_json standInProject(const std::string &description);

} // namespace vantelo::backend
