#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "app/catalogue_choice.h"
#include "app/command_line.h"
#include "app/start.h"
#include "fakes/fake_services.h"
#include "store/catalogue_db.h"
#include "store/pg_database.h"
#include "ui/main/form1.h"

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

// A catalogue chosen elsewhere than the data folder is looked at once at
// start: a server that does not answer or holds other tables, and a file that
// is no catalogue, are each named in one box and the window opens; a missing
// file is created, a healthy server opens quietly.
TEST(CatalogueChoiceTest, ChosenCatalogueIsLookedAtOnceAtStart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString shared = root.filePath("share");
    ASSERT_TRUE(QDir().mkpath(shared + "/help"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILMO_ASSETS_DIR "/help/help.html"),
                            shared + "/help/help.html"));
    const QString garbage = root.filePath("garbage.mdb");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a catalogue");
    }
    const QString server = qEnvironmentVariable("QUILMO_TEST_PG");
    QStringList schemas;
    const auto schemaWith = [&](const QString& statement) {
        const QString schema = QStringLiteral("s_") + QUuid::createUuid().toString(QUuid::Id128);
        schemas.append(schema);
        PgConnection(server).exec(QStringLiteral("CREATE SCHEMA ") + schema);
        if (!statement.isEmpty())
            PgConnection(server).exec(QStringLiteral("CREATE TABLE %1.%2").arg(schema, statement));
        return server + QStringLiteral(" options='-c search_path=%1'").arg(schema);
    };
    struct Row {
        const char* what;
        QString catalogue;
        QString told; // the box's text, or empty for none
    };
    std::vector<Row> rows = {
        {"unreachable server", "host=127.0.0.1 port=1 user=nobody dbname=none",
         serverFailureText("host=127.0.0.1 port=1 user=nobody dbname=none",
                           "connect: connection to server at \"127.0.0.1\", port 1 failed: "
                           "Connection refused Is the server running on that host and "
                           "accepting TCP/IP connections?")},
        {"file that is no catalogue", garbage, notACatalogueText(garbage)},
        {"missing file", root.filePath("new/QUILMO.mdb"), {}},
    };
    if (!server.isEmpty()) {
        const QString foreign = schemaWith("customers (id integer)");
        rows.push_back({"database of other tables", foreign,
                        serverFailureText(foreign, foreignDatabaseText())});
        rows.push_back({"empty database", schemaWith({}), {}});
    }
    ASSERT_TRUE(QDir().mkpath(root.filePath("new")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        setChosenCatalogue(row.catalogue);
        FakeServices fakes;
        const auto form = openMainWindow(fakes.services(), root.filePath("data"), shared);
        EXPECT_TRUE(form->isVisible());
        if (row.told.isEmpty()) {
            EXPECT_TRUE(fakes.dialogs.shown.empty());
        } else {
            ASSERT_EQ(fakes.dialogs.shown.size(), 1u);
            EXPECT_EQ(fakes.dialogs.shown[0].text, row.told);
        }
    }
    setChosenCatalogue({});
    EXPECT_TRUE(isCatalogueFile(root.filePath("new/QUILMO.mdb")));
    for (const QString& schema : schemas)
        PgConnection(server).exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

} // namespace
