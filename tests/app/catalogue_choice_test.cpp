#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/catalogue_choice.h"
#include "app/command_line.h"

namespace
{

using Action = CommandLine::Action;

CommandLine parse(QStringList arguments)
{
    arguments.prepend("quilmo");
    return parseCommandLine(arguments);
}

TEST(CatalogueChoiceTest, CommandLineTakesAFileOrAServerButNoPassword)
{
    struct Row {
        QStringList arguments;
        Action action;
        QString catalogue;
        QString copyFrom;
        QString copyTo;
    };
    const Row rows[] = {
        {{"--catalogue", "/srv/q.mdb"}, Action::Run, "/srv/q.mdb", {}, {}},
        {{"--catalogue=postgresql://office@nas/quilmo"},
         Action::Run,
         "postgresql://office@nas/quilmo",
         {},
         {}},
        {{"--catalogue", "host=nas dbname=quilmo"}, Action::Run, "host=nas dbname=quilmo", {}, {}},
        {{"--catalogue", ""}, Action::Fail, {}, {}, {}},
        {{"--catalogue", "postgresql://office:secret@nas/quilmo"}, Action::Fail, {}, {}, {}},
        {{"--catalogue", "host=nas password=secret"}, Action::Fail, {}, {}, {}},
        {{"--catalogue", "host='nas"}, Action::Fail, {}, {}, {}},
        {{"--copy-catalogue", "a.mdb", "postgresql:///quilmo"},
         Action::DataCommand,
         {},
         "a.mdb",
         "postgresql:///quilmo"},
        {{"--copy-catalogue", "a.mdb"}, Action::Fail, {}, {}, {}},
        {{"--copy-catalogue", "a.mdb", "b", "c"}, Action::Fail, {}, {}, {}},
        {{"--copy-catalogue", "a.mdb", "user=x password=y"}, Action::Fail, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const CommandLine line = parse(row.arguments);
        EXPECT_EQ(line.action, row.action);
        EXPECT_EQ(line.catalogue, row.catalogue);
        EXPECT_EQ(line.copyFrom, row.copyFrom);
        EXPECT_EQ(line.copyTo, row.copyTo);
        EXPECT_EQ(line.text.isEmpty(), row.action != Action::Fail);
    }
}

// The last choice holds for the starts after it, until another is made.
TEST(CatalogueChoiceTest, LastChoiceIsRememberedInTheDataFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("data");
    struct Step {
        QString given;
        QString chosen;
    };
    const Step steps[] = {
        {{}, {}},
        {"postgresql://office@nas/quilmo", "postgresql://office@nas/quilmo"},
        {{}, "postgresql://office@nas/quilmo"},
        {"relative.mdb", QDir::current().absoluteFilePath("relative.mdb")},
        {{}, QDir::current().absoluteFilePath("relative.mdb")},
        {" host=nas dbname=q ", "host=nas dbname=q"},
        {{}, "host=nas dbname=q"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.given.toStdString());
        EXPECT_EQ(chooseCatalogue(folder, step.given), step.chosen);
    }
    // A data folder that cannot be written still takes the choice for the run.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(chooseCatalogue(dir.filePath("blocked/data"), "host=x"), "host=x");
    EXPECT_EQ(chooseCatalogue(dir.filePath("blocked/data"), {}), QString());
}

} // namespace
