#include "platform/ToolkitTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class ToolkitTextsTest : public QObject {
    Q_OBJECT
private slots:
    // The file dialogs and standard buttons read in the program's language.
    void toolkitSpeaksRussian()
    {
        QVERIFY(ToolkitTexts::install());
        QVERIFY(ToolkitTexts::install()); // a second call changes nothing
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
};

QTEST_MAIN(ToolkitTextsTest)
#include "tst_toolkittexts.moc"
