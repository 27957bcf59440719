/*
 * Exercises run-time class records, creation by class or name, checked downcasts and exceptions
 * thrown as heap or static pointers. Three small classes supply the cases: CShape has a record but
 * no factory, CCircle adds a factory, and CNodeRecord adds a schema for serialization. The macros
 * build the records, and the tests reach them through RUNTIME_CLASS or FromName and compare them
 * by address. Objects from CreateObject belong to the test, which deletes them, while caught
 * exceptions are released through their own Delete.
 */
#include "afx/afx.h"

#include <gtest/gtest.h>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int m_radius = 3;
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)

} // namespace

// Serial classes live outside unnamed namespaces, as their archive operator is found through them.
class CNodeRecord : public CObject {
    DECLARE_SERIAL(CNodeRecord)
public:
    CString m_name = "node";
};
// The flag is stored together with the number, so the record's m_wSchema is expected to equal
// VERSIONABLE_SCHEMA | 2, not plain 2.
IMPLEMENT_SERIAL(CNodeRecord, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

TEST(RuntimeClassTest, DescribesEachKind)
{
    struct Case {
        CRuntimeClass* cls;
        const char* name;
        int size;
        UINT schema;
        bool creatable;
        CRuntimeClass* base;
    };
    // A schema of 0xFFFF marks a class that cannot be serialized, which is why CCircle has it
    // although it can be created. Only CObject has no base, so its entry ends the chain that
    // IsKindOf climbs.
    const Case cases[] = {
        { RUNTIME_CLASS(CObject), "CObject", sizeof(CObject), 0xFFFF, false, nullptr },
        { RUNTIME_CLASS(CShape), "CShape", sizeof(CShape), 0xFFFF, false, RUNTIME_CLASS(CObject) },
        { RUNTIME_CLASS(CCircle), "CCircle", sizeof(CCircle), 0xFFFF, true, RUNTIME_CLASS(CShape) },
        { RUNTIME_CLASS(CNodeRecord), "CNodeRecord", sizeof(CNodeRecord), VERSIONABLE_SCHEMA | 2, true,
          RUNTIME_CLASS(CObject) },
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->m_nObjectSize, c.size) << c.name;
        EXPECT_EQ(c.cls->m_wSchema, c.schema) << c.name;
        EXPECT_EQ(c.cls->m_pfnCreateObject != nullptr, c.creatable) << c.name;
        EXPECT_EQ(c.cls->m_pBaseClass, c.base) << c.name;
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls) << c.name;
    }
    EXPECT_EQ(CRuntimeClass::FromName("CMissing"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CStringArray"), RUNTIME_CLASS(CStringArray));
}

TEST(RuntimeClassTest, KindsCreationAndDowncasts)
{
    CObject* created = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(created->IsKindOf(RUNTIME_CLASS(CNodeRecord)));
    EXPECT_FALSE(created->IsSerializable());
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, created)->m_radius, 3);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CNodeRecord, created), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CShape, created), created);
    delete created;

    // Capture has to start before the call, since creating a class without a factory returns null
    // and also writes a message naming the class to stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CShape"), std::string::npos);

    CObject* record = CRuntimeClass::CreateObject("CNodeRecord");
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsSerializable());
    // The text comes from the member's initializer, so a match shows that creation by name ran the
    // constructor.
    EXPECT_STREQ(STATIC_DOWNCAST(CNodeRecord, record)->m_name, "node");
    delete record;
    EXPECT_EQ(CRuntimeClass::CreateObject("CMissing"), nullptr);
}

TEST(RuntimeClassDeathTest, WrongStaticDowncastStops)
{
    CCircle circle;
    // The statement runs in a child process, so the stop ends that process and the test goes on to
    // match its stderr.
    EXPECT_DEATH((void)STATIC_DOWNCAST(CNodeRecord, &circle), "a CCircle is not a CNodeRecord");
}

TEST(ExceptionTest, ThrownAsHeapPointersAndReleasedWithDelete)
{
    struct Case {
        void (*thrower)();
        CRuntimeClass* cls;
    };
    // Lambdas without captures convert to plain function pointers, which lets the table hold them.
    const Case cases[] = {
        { [] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException) },
        { [] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException) },
        { [] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException) },
    };
    for (const Case& c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (CException* e) {
            // The handler catches by base pointer, so the run-time class is what tells the three
            // exceptions apart.
            EXPECT_TRUE(e->IsKindOf(c.cls)) << c.cls->m_lpszClassName;
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CSimpleException)));
            e->Delete(); // the memory exception is static: Delete must leave it alone
        }
    }
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        char text[64];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_GT(std::strlen(text), 0u);
        // Four bytes hold three characters and the terminator, so a length of 3 shows the message
        // was cut to fit and still terminated.
        char tiny[4];
        EXPECT_TRUE(e->GetErrorMessage(tiny, sizeof tiny));
        EXPECT_EQ(std::strlen(tiny), 3u);
        e->Delete();
    }
}

TEST(ExceptionTest, UserExceptionReportsNothing)
{
    try {
        AfxThrowUserException();
    } catch (CException* e) {
        char text[16];
        EXPECT_FALSE(e->GetErrorMessage(text, sizeof text));
        // The buffer starts uninitialized, so the empty string must have been written by the call
        // that returned FALSE.
        EXPECT_STREQ(text, "");
        EXPECT_EQ(e->ReportError(), IDOK); // an unexpected box would fail the test
        e->Delete();
    }
}

} // namespace
