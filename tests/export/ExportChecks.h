#pragma once
// What several exporter tests check with: an observer that keeps the text of
// each problem the exporter names, and the features of a GeoJSON output.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LogText.h"
#include "export/ExportJob.h"

class ProblemTexts : public ExportObserver {
public:
    void Problem(const std::string&, int64_t, const std::string& text) override
    {
        problems.push_back(text);
    }
    std::vector<std::string> problems;
};

// The features of the FeatureCollection in `path`; a failure when the file
// is no such collection.
inline QJsonArray FeaturesOf(const std::string& path)
{
    QJsonParseError error{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(logtext::ReadFile(path)), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path << ": " << error.errorString().toStdString();
    EXPECT_EQ(doc.object()["type"].toString(), "FeatureCollection") << path;
    return doc.object()["features"].toArray();
}
