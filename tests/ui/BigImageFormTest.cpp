/*
 * Tests TAppBigImage with plain-colour JPEGs written to a temporary folder. A small picture must
 * show at 100%, and a large one must be shrunk. The scale shown when a picture is given before the
 * window first appears must match the scale after layout.
 */
#include "ui/BigImageForm.h"
#include "support/TempDir.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BigImageForm, ShowsASmallPictureAtItsOwnSizeAndShrinksALargeOne)
{
    TempDir dir;
    QImage small(200, 150, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(dir.file(u"small.jpg"_s)));
    QImage large(2000, 1500, QImage::Format_RGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(large.save(dir.file(u"large.jpg"_s)));

    TAppBigImage form;
    form.show();
    form.showPicture(dir.file(u"small.jpg"_s));
    EXPECT_EQ(form.windowTitle(), dir.file(u"small.jpg"_s));
    EXPECT_EQ(form.scaleText(), u"Масштаб: 100%"_s);
    // The size text puts height before width: a picture 200 wide and 150 high reads 150x200.
    EXPECT_EQ(form.sizeText(), u"Размер: 150x200"_s);

    form.showPicture(dir.file(u"large.jpg"_s));
    EXPECT_EQ(form.sizeText(), u"Размер: 1500x2000"_s);
    // 2000x1500 does not fit the window, so the scale drops below 100%.
    EXPECT_NE(form.scaleText(), u"Масштаб: 100%"_s);
    // Esc closes the window.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST(BigImageForm, TheFirstOpeningShowsTheScaleOfTheLaidOutWindow)
{
    TempDir dir;
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(large.save(dir.file(u"large.jpg"_s)));

    // As the main window does it: the picture is given before the window is first shown.
    TAppBigImage form;
    // The picture is shown while the window is still hidden and not yet laid out.
    form.showPicture(dir.file(u"large.jpg"_s));
    const QString first = form.scaleText();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.showPicture(dir.file(u"large.jpg"_s));
    // Showing the same picture again in the exposed window must give the scale that was shown
    // first.
    EXPECT_EQ(first, form.scaleText());
    EXPECT_NE(first, u"Масштаб: 2%"_s);
}
