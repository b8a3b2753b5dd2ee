#pragma once

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../document/FixedClock.h"
#include "document/Document.h"

namespace test {

// A private place for one test: settings, recovery folder and data folder, never the user's.
struct PrivateFolders {
    QTemporaryDir base;
    QString settingsDir() const { return base.path() + QStringLiteral("/settings"); }
    QString recovery() const { return base.path() + QStringLiteral("/recovery/"); }
    QString data() const { return base.path() + QStringLiteral("/data/"); }

    PrivateFolders() {
        QDir().mkpath(settingsDir());
        QDir().mkpath(data());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir());
        QSettings settings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"));
        settings.clear();
        // No start-up of a test asks the real update server; the check has its own test.
        settings.setValue(QStringLiteral("Update/BaseUrl"), QString());
    }
    QStringList RecoveryFiles() const {
        return QDir(recovery()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Saves a forecast of the region with extra companies, scenarios and years to path.
inline bool SaveForecast(const QString& path, int companies = 1, int years = 1, int scenarios = 1,
                         Database::Edition edition = Database::Edition::Advanced) {
    FixedClock clock;
    Doc::Document doc(edition, "/nonexistent-recovery/", &clock);
    if (doc.NewDocument(0) != 0) return false;
    auto& root = doc.Root();
    for (int c = 1; c < companies; ++c)
        if (root.AddCompany("Company " + std::to_string(c + 1), 1.0, 0) != 0) return false;
    for (int s = 1; s < scenarios; ++s)
        if (root.AddScenario("Scenario " + std::to_string(s + 1), 0, 0) != 0) return false;
    for (int y = 1; y < years; ++y) {
        const auto& last = root.GetCompany(0, 0, 0).GetYear(root.GetYearCount() - 1);
        if (root.AddYear(last.year + 1, last.startMonth, 12, 0) != 0) return false;
    }
    std::string error;
    return doc.Save(path.toStdString(), error);
}

}  // namespace test
