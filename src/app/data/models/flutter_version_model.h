#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace vantelo {

// The catalogue's release for each channel.
struct CurrentRelease {
    QString beta;
    QString dev;
    QString stable;

    static CurrentRelease fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const CurrentRelease &) const = default;
};

// One published SDK release.
struct Release {
    QString hash;
    QString channel;
    QString version;
    QString dartSdkVersion;
    QString dartSdkArch;
    // UTC when the text carried a zone (Z or an offset), local time otherwise.
    QDateTime releaseDate;
    // The microseconds within releaseDate's millisecond (0-999): QDateTime stops
    // at milliseconds and the catalogue writes six fractional digits.
    int releaseDateMicrosecond = 0;
    QString archive;
    QString sha256;

    static Release fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Release &) const = default;
};

// The whole release catalogue document.
struct FlutterVersion {
    QString baseUrl;
    CurrentRelease currentRelease;
    QList<Release> releases;

    static FlutterVersion fromJson(const nlohmann::json &json);
    nlohmann::ordered_json toJson() const;

    // Parses a catalogue document; any bad shape raises FormatException. A
    // release whose version is not a release version (OutsideText) is left out,
    // with a warning that names it.
    static FlutterVersion fromJsonText(const QByteArray &text);
    // The same through the whole parsed tree and fromJson: slower, kept as the
    // reference the fuzz target holds the reader to.
    static FlutterVersion fromJsonTree(const QByteArray &text);

    bool operator==(const FlutterVersion &) const = default;
};

// An ISO-8601 date-time as the catalogue writes it; FormatException when the
// text is not one. `microsecond` receives the part below the millisecond.
QDateTime parseIso8601DateTime(const QString &text, int *microsecond = nullptr);
// Extended form with six fractional digits, "Z" for a UTC value.
QString formatIso8601DateTime(const QDateTime &value, int microsecond = 0);

} // namespace vantelo
