// SPDX-License-Identifier: GPL-3.0-or-later
// The sample labels opened and saved again with the document commands come back byte for byte: a
// document that uses only the known kinds and fields must not change by passing through the program,
// so files move freely between its versions.
#include "DocumentsFixture.h"

#include <QStringList>

#include <algorithm>

namespace {

class ExampleDocumentsTest : public DocumentsTest {};

TEST_F(ExampleDocumentsTest, AnExampleOpenedAndSavedAsIsWrittenByteIdentical) {
    const QDir examples(QStringLiteral(PINVARO_EXAMPLES));
    const QStringList names = examples.entryList({QStringLiteral("*.hdat")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 2) << "the examples folder holds the sample labels";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QByteArray> original = fileBytes(examples.filePath(name));
        ASSERT_TRUE(original);
        const QString saved = pathInHome(QStringLiteral("saved-") + name);

        dialogs.fileAnswers = {examples.filePath(name), saved};
        commands.openDocument();
        ASSERT_EQ(session.document.documentPath, examples.filePath(name));
        ASSERT_TRUE(commands.saveDocumentAs());
        EXPECT_TRUE(dialogs.textsOf("error").isEmpty());

        const std::optional<QByteArray> written = fileBytes(saved);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->size(), original->size());
        EXPECT_TRUE(*written == *original)
            << "first difference at byte "
            << std::mismatch(written->begin(), written->end(), original->begin(), original->end()).first -
                   written->begin();
    }
}

} // namespace
