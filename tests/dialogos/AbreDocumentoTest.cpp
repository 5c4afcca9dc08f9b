// Opening a document from its type letter: each letter's screen (stand-ins registered under the
// class names of the document screens, which later areas build), loaded with the code and
// number, shown modal or modeless; the invoice only for a billing clerk; typed numbers and
// groups that are not numbers refused with a message.
#include <gtest/gtest.h>

#include <QPointer>
#include <QSet>
#include <QWidget>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "platform/ui/FormRegistry.h"
#include "tests/dialogos/DialogosFixture.h"

namespace {

// A document screen of a later area: records what it was asked to load.
class TelaDocumento : public QWidget, public AbreDocumentoTela {
public:
    // The object name holds the class name, which AbreDocumento later puts at the front of its
    // record. Closing the screen deletes it, so the shared list keeps guarded pointers.
    explicit TelaDocumento(const QString& classe)
    {
        setObjectName(classe);
        setAttribute(Qt::WA_DeleteOnClose, true);
        abertas << this;
    }
    void AbreDocumento(const QString& codigo, const QString& numero) override
    {
        // An empty code leaves its place empty, as in "TFCadRomaneio::78", so the parts stay
        // distinguishable.
        carregado = objectName() + QLatin1Char(':') + codigo + QLatin1Char(':') + numero;
    }
    QString carregado;
    // Each screen built since SetUp has an entry here. The entry turns null when the screen is
    // deleted but stays in the list, so an empty list proves that no screen was created.
    static inline QList<QPointer<TelaDocumento>> abertas;
    // The registered factories look here on each call, so a test can withdraw a screen after it
    // has been registered.
    static inline QSet<QString> disponiveis;
};

const QStringList kClasses = {"TFCadAWB",    "TFCadRomaneio", "TFCadNotaDespacho",
                              "TFCadColeta", "TFCadFatura",   "TFCadEscolta"};

class AbreDocumentoTest : public dialogostest::DialogosTest {
protected:
    // The base set-up runs first. The shared lists are static and outlive a test, so they are
    // reset here, and the user starts out with the invoice right.
    void SetUp() override
    {
        DialogosTest::SetUp();
        for (const QString& classe : kClasses) {
            // The name is captured by value because the factory runs after the loop has moved on.
            // A null return stands for a screen this build does not have.
            korv::ui::FormRegistry::add(classe, [classe]() -> QWidget* {
                return TelaDocumento::disponiveis.contains(classe) ? new TelaDocumento(classe) : nullptr;
            });
            // Modal screens are answered at once; what they loaded is read from the log.
            hook.answerDialog(classe, [this](QWidget& tela) {
                // The cast relies on these class names being built only by the factory above. The
                // suffix marks the entry as one that was shown modal.
                carregados << static_cast<TelaDocumento&>(tela).carregado + QStringLiteral(":modal");
                return 0;
            });
        }
        TelaDocumento::disponiveis = QSet<QString>(kClasses.begin(), kClasses.end());
        TelaDocumento::abertas.clear();
        UsuarioLogado = QStringLiteral("OPERADOR");
        GrupoEmpresaLogado = 1;
        direitoFatura(true);
    }
    void TearDown() override
    {
        // Modeless screens stay open after a test and are deleted before the base tears down.
        // Deleting the null of an already closed screen does nothing.
        for (const QPointer<TelaDocumento>& tela : TelaDocumento::abertas)
            delete tela.data();
        DialogosTest::TearDown();
    }
    static void direitoFatura(bool concedido)
    {
        // The old row is removed first, so repeated calls leave one row. Withdrawing the right
        // writes 'N' instead of leaving the row out, so the flag itself has to be read.
        runScript(
            QStringLiteral("delete from dbo.acessonivel3menu where usuario = 'OPERADOR';"
                           "insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, "
                           "desc_nivel2, desc_nivel3, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', "
                           "'Faturamento', 'Lançamento Fatura', '%1')")
                .arg(concedido ? "S" : "N"));
    }
    // What the modeless screens still open have loaded.
    static QStringList abertasSemModal()
    {
        QStringList lista;
        for (const QPointer<TelaDocumento>& tela : TelaDocumento::abertas) {
            // The pointer is tested before use because a closed screen has already been deleted.
            if (tela && tela->isVisible())
                lista << tela->carregado;
        }
        return lista;
    }
    QStringList carregados;
};

TEST_F(AbreDocumentoTest, EachLetterOpensItsScreenLoadedWithCodeAndNumber)
{
    struct Caso {
        const char* tipo;
        const char* codigo;
        const char* numero;
        QString esperado;
        bool modal;
    };
    // The number for E has a leading space that must be gone when the screen gets it. R and E are
    // the modeless ones; the other letters must end up in the modal log.
    const Caso casos[] = {
        {"A", "957", "12345675", "TFCadAWB:957:12345675:modal", true},
        {"R", "SAO", "77", "TFCadRomaneio:SAO:77", false},
        {"E", "SAO", " 1234", "TFCadNotaDespacho:SAO:1234", false},
        {"C", "BHZ", "88", "TFCadColeta:BHZ:88:modal", true},
        {"F", "RIO", "501", "TFCadFatura:RIO:501:modal", true},
        {"S", "ESC", "9", "TFCadEscolta:ESC:9:modal", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        carregados.clear();
        EXPECT_TRUE(AbreDocumento(nullptr, caso.tipo, caso.codigo, caso.numero));
        // Modeless screens pile up from case to case, so only the newest is compared: when E is
        // tried, the list holds the manifest and then the note, and mid(1) leaves the note.
        const QStringList abertas =
            caso.modal ? carregados : abertasSemModal().mid(abertasSemModal().size() - 1);
        EXPECT_EQ(abertas, QStringList{caso.esperado});
    }
    libera();
    EXPECT_EQ(abertasSemModal().size(), 2) << "the manifest and the note stay open";
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
}

TEST_F(AbreDocumentoTest, WhatOpensNothing)
{
    // SetUp granted the right, so it has to be withdrawn here for the first case to be refused.
    direitoFatura(false);
    EXPECT_FALSE(AbreDocumento(nullptr, "F", "SAO", "501")) << "no invoice entry right";
    EXPECT_FALSE(AbreDocumento(nullptr, "a", "957", "12345675")) << "letters are exact";
    EXPECT_FALSE(AbreDocumento(nullptr, "X", "SAO", "1"));
    EXPECT_FALSE(AbreDocumento(nullptr, "", "SAO", "1"));
    EXPECT_TRUE(hook.messages().isEmpty()) << "none of these shows anything";
    EXPECT_TRUE(TelaDocumento::abertas.isEmpty());
}

TEST_F(AbreDocumentoTest, ANumberThatIsNotANumberGetsAMessageAndNoScreen)
{
    // The hook is cleared for each letter, so the comparison also proves that the refusal shows
    // exactly one message.
    for (const char* tipo : {"E", "C", "F"}) {
        SCOPED_TRACE(tipo);
        hook.clear();
        EXPECT_FALSE(AbreDocumento(nullptr, tipo, "SAO", "12A"));
        EXPECT_EQ(hook.messages(), QStringList{"O número do documento \"12A\" não é um número válido."});
    }
    EXPECT_TRUE(TelaDocumento::abertas.isEmpty()) << "refused before any screen is created";

    hook.clear();
    EXPECT_TRUE(AbreDocumento(nullptr, "A", "957", "1234567A")) << "an AWB number is text";
}

TEST_F(AbreDocumentoTest, AScreenNotInThisVersionSaysSo)
{
    // The class stays registered but its factory now returns null, which must lead to a message
    // and a false result.
    TelaDocumento::disponiveis.remove("TFCadEscolta");
    EXPECT_FALSE(AbreDocumento(nullptr, "S", "ESC", "9"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().contains("não está disponível nesta versão"))
        << hook.messages().first().toStdString();
}

TEST_F(AbreDocumentoTest, ByCompanyGroupTheGroupsSiglaIsTheCode)
{
    // Group 2 has the sigla BHZ, which takes the place of the code. Group 99 has no row, yet its
    // screen still opens, with the code left empty.
    EXPECT_TRUE(AbreDocumentoGrupo(nullptr, "R", 2, 77));
    EXPECT_TRUE(AbreDocumentoGrupo(nullptr, "R", 99, 78)) << "a group without a row passes an empty sigla";
    EXPECT_EQ(abertasSemModal(), QStringList({"TFCadRomaneio:BHZ:77", "TFCadRomaneio::78"}));

    // In the text overload both the group and the number must be numeric, and each message names
    // the value that failed. The group is valid in the second call, so only the number is
    // reported.
    EXPECT_FALSE(AbreDocumentoGrupo(nullptr, "R", QStringLiteral("2B"), QStringLiteral("77")));
    EXPECT_FALSE(AbreDocumentoGrupo(nullptr, "R", QStringLiteral("2"), QStringLiteral("sete")));
    EXPECT_EQ(hook.messages(), QStringList({"O grupo \"2B\" não é um número válido.",
                                            "O número do documento \"sete\" não é um número válido."}));
    // The space before the group is ignored and group 1 gives SAO. Letter C opens modal, so its
    // record is in carregados, not among the open screens.
    EXPECT_TRUE(AbreDocumentoGrupo(nullptr, "C", QStringLiteral(" 1"), QStringLiteral("88")));
    EXPECT_EQ(carregados, QStringList{"TFCadColeta:SAO:88:modal"});
}

}  // namespace
