/*
 * Checks that a Variant's Null and Empty states differ, and that a Variant made from a null
 * QString is not Null.
 */
#include "common/testing.h"
#include "platform/vbrt/variant.h"
TEST(VariantBasics, NullEmptyDistinct) {
    EXPECT_TRUE(vb::Variant::null().isNull());
    EXPECT_TRUE(vb::Variant().isEmpty());
    EXPECT_FALSE(vb::Variant(QString()).isNull());
}
