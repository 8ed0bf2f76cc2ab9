/*
 * Unpacks the built-in demo projects into a temporary folder, loads each language's file with that
 * language's built-in irons, and checks its holes, duplicates and memo. It then checks which file
 * a language maps to, and that a changed copy survives unpacking unless overwriting is requested.
 */
#include "TestSupport.h"
#include "app/DemoProject.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The built-in demo is a card case with a ring of stitching holes, and
// unpacking never overwrites the user's copy unless asked to.
TEST(DemoProject, UnpacksAndLoadsAsACardCaseWithHoles) {
    QTemporaryDir dir;
    // false asks for existing files to be kept; the folder is empty here.
    ASSERT_TRUE(unpackDemoProjects(dir.path(), false));
    for (const char* lang : {"en", "ja"}) {
        const QString path = demoProjectPath(dir.path(), QLatin1String(lang));
        ASSERT_TRUE(QFile::exists(path)) << lang;
        TPrickingIronGroups irons;
        addBuiltInIrons(irons, false, QLatin1String(lang));
        TLoadContext ctx;
        // Holes refer to their iron, so the resolver is built from the same language's built-in
        // irons.
        ctx.resolveIron = ironResolverFor(irons);
        TLoadedProject p = loadProjectFromFile(path, ctx);
        int holes = 0;
        for (const auto& s : *p.document)
            holes += s->isHole();
        EXPECT_GT(holes, 50) << lang;
        EXPECT_EQ(p.duplicates, 0) << lang;
        EXPECT_FALSE(p.document->FMemo.isEmpty()) << lang;
    }
    EXPECT_TRUE(demoProjectPath(dir.path(), "ja").endsWith("demo/demo_ja.pel"));
    // A language with no demo of its own gets the English file.
    EXPECT_TRUE(demoProjectPath(dir.path(), "de").endsWith("demo/demo_en.pel"));

    const QString en = demoProjectPath(dir.path(), "en");
    ASSERT_TRUE(testsupport::writeFile(en, "the user's own changes"));
    ASSERT_TRUE(unpackDemoProjects(dir.path(), false));
    EXPECT_EQ(testsupport::readFile(en), "the user's own changes");
    // true overwrites the user's copy with the built-in demo.
    ASSERT_TRUE(unpackDemoProjects(dir.path(), true));
    EXPECT_NE(testsupport::readFile(en), "the user's own changes");
}
