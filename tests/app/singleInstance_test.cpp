// One desktop application per user: a later start hands its file to the first and
// ends; the first hears of it through its event loop.
#include "app/singleInstance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "support/temporaryHome.h"

namespace korval {
namespace {

TEST(singleInstance, aLaterStartHandsItsFileToTheFirst) {
    const QString folder = QString::fromStdString(test::freshFolder().string());
    gsingleInstance first(folder);
    ASSERT_EQ(first.claim({}), ginstanceRole::first);
    QSignalSpy asked(&first, &gsingleInstance::activationAsked);

    gsingleInstance later(folder);
    EXPECT_EQ(later.claim(QStringLiteral("/stations/north é.stn")), ginstanceRole::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }));
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("/stations/north é.stn"));

    gsingleInstance without(folder);
    EXPECT_EQ(without.claim({}), ginstanceRole::handedOver);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.count() == 2; }));
    EXPECT_EQ(asked.at(1).at(0).toString(), QString());
}

TEST(singleInstance, theLockIsFreeAgainOnceTheFirstEnds) {
    const QString folder = QString::fromStdString(test::freshFolder().string());
    {
        gsingleInstance first(folder);
        ASSERT_EQ(first.claim({}), ginstanceRole::first);
    }
    gsingleInstance next(folder);
    EXPECT_EQ(next.claim({}), ginstanceRole::first);
}

}  // namespace
}  // namespace korval
