// The miscellaneous document types as the clerk keeps them on "Cadastro de Documentos Diversos"
// (Tabela > Documentos Diversos): a type found through the lookup, a new type with its responsible user and a sector whose name
// holds a hyphen, its options starting unchecked, a change, a declined and a confirmed deletion;
// and the rules of the record procedure.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "documents/telas/UCadDoctoDiversos.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// The literals hold accented letters in UTF-8; read as Latin-1, the Ó of PÓS-VENDA would become
// two characters and match nothing in the lists or the table.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Tests the document types at two levels: through the screen, opened from the menu or directly,
// and by calling the record procedure with no screen at all. Both kinds of test compare with tipo,
// which reads the stored row as one text. SetUp removes the types PED and LAUDO that the tests
// create, so they start from their absence.
class DoctoDiversosTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        // A type that an item still refers to is left alone, as the delete skips it. The two
        // sectors are written over if they exist, so their names are the ones the tests look for
        // in the list.
        runScript(S("delete from dbo.docto_diversos d where d.sigla_docto in ('PED', 'LAUDO') "
                    "and not exists (select 1 from dbo.docto_diversos_item i where i.id_docto = d.id_docto);"
                    "insert into dbo.korvgrupo (idgrupo, grupo) values (907, 'PÓS-VENDA'), (908, 'FISCAL') "
                    "on conflict (idgrupo) do update set grupo = excluded.grupo;"));
    }
    // A null user or sector shows as a hyphen, since one null would turn the whole concatenation
    // null. For an unknown code no row comes back and the text is empty, which the tests use as
    // proof that nothing is stored.
    QString tipo(const QString& sigla)
    {
        return valor(S("select desc_docto || '/' || coalesce(usuario, '-') || '/' || coalesce(id_setor::text, '-') "
                       "|| '/' || obrigatorio || '/' || is_nd || '/' || retornavel from dbo.docto_diversos "
                       "where sigla_docto = :s"),
                     {sigla})
            .toString();
    }
    // Runs the record procedure as the screen does; the refusal's text, empty when it passed.
    QString grava(const QString& tipoAcao, const QString& sigla, const QVariant& setor = {})
    {
        try {
            // Code, action and sector vary; the name and the three false options are fixed. A
            // caller that leaves the sector out passes a null.
            main().queryValue(S("select dbo.stored_iae_docto_diversos(:s, 'LAUDO TÉCNICO', null, :t, null, :setor, "
                                "false, false, false, null)"),
                              {sigla, tipoAcao, setor});
            return {};
        } catch (const korv::db::DbError& erro) {
            // Just the database's refusals are turned into text; another kind of exception goes on
            // and fails the test.
            return erro.userMessage();
        }
    }
    static void escolhe(QComboBox* lista, const QString& item)
    {
        const int indice = lista->findText(item);
        // A failed ASSERT returns from this helper alone, and the calling test goes on with the
        // list unchanged. It keeps the -1 of an unknown item from being set silently as no
        // selection.
        ASSERT_GE(indice, 0) << item.toStdString();
        lista->setCurrentIndex(indice);
    }
};

TEST_F(DoctoDiversosTest, ClerkKeepsATypeFromTheMenu)
{
    // The menu entry is released and the rights granted before the menu applies them.
    liberaItemMenu(S("Tabela"), S("Documentos Diversos"));
    todosDireitosNivel3(S("Tabela"), S("Documentos Diversos"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // The lambda works on the screen while it is open modally. If the screen never opened, none of
    // the checks inside would run, which is why the result is checked at the end.
    const bool aberta = korvtest::PercorreTelaModalDoMenu<TFCadDoctoDiversos>(
        menu, hook, S("DocumentosDiversos1"), [this](TFCadDoctoDiversos& t) {
            EXPECT_EQ(t.windowTitle(), S("Cadastro de Documentos Diversos"));
            EXPECT_FALSE(t.CB_Setor->isEnabled()) << "lists only while editing";
            // Prepared before the click, because the lookup opens and waits for its answer within
            // it.
            korvtest::escolheNaPesquisa(hook, S("TFPesqDiversosColeta"), S("DANFE"));
            user::click(t.Pesquisar);
            EXPECT_EQ(t.Qry->fieldByName(S("DESC_DOCTO")).asString(), S("DANFE ASSINADO"));
            user::click(t.Incluir);
            EXPECT_TRUE(t.CB_Setor->isEnabled());
            EXPECT_FALSE(t.Incluir->isEnabled() || t.Excluir->isEnabled()) << "no other action while a type is typed";
            for (const char* opcao : {"DbChk_Obrigatorio", "DbChk_ND", "DbChk_Retornavel"})
                EXPECT_FALSE(user::control<QCheckBox>(&t, S(opcao))->isChecked()) << opcao;

            // Typed in lower case and expected in upper case, both on the screen and in the table.
            user::typeText(&t, S("DbEdt_Sigla"), S("ped"));
            user::typeText(&t, S("DbEdt_Nome"), S("pedido de compra"));
            escolhe(t.CB_Usuario, S("OPERADOR"));
            // The item is the sector's name, a hyphen and its id. As this name has a hyphen of its
            // own, an id taken after the first one would be VENDA - 907 instead of 907.
            escolhe(t.CB_Setor, S("PÓS-VENDA - 907"));
            user::click(t.Gravar);
            // A message here means the save was refused; the ASSERT then leaves the lambda, since
            // the later steps need the stored type.
            ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
            EXPECT_EQ(tipo(S("PED")), S("PEDIDO DE COMPRA/OPERADOR/907/false/false/false"));
            EXPECT_EQ(t.CB_Setor->currentText(), S("PÓS-VENDA - 907")) << "the saved type is shown";

            user::click(t.Alterar);
            EXPECT_FALSE(user::control<QWidget>(&t, S("DbEdt_Sigla"))->isEnabled()) << "the key is not retyped";
            user::click(user::control<QCheckBox>(&t, S("DbChk_ND")));
            // Index -1 selects nothing and must be stored as a null sector. Only the sector and
            // the second option differ from the row saved before; name and user stay.
            t.CB_Setor->setCurrentIndex(-1);
            user::click(t.Gravar);
            EXPECT_EQ(tipo(S("PED")), S("PEDIDO DE COMPRA/OPERADOR/-/false/true/false"));

            hook.answerMessageContaining(S("Confirma exclusão"), QMessageBox::No);
            user::click(t.Excluir);
            EXPECT_EQ(tipo(S("PED")), S("PEDIDO DE COMPRA/OPERADOR/-/false/true/false"));
            // After no, the record remains current, so the second deletion needs no new lookup.
            EXPECT_EQ(t.Qry->fieldByName(S("SIGLA_DOCTO")).asString(), S("PED")) << "still shown";

            hook.answerMessageContaining(S("Confirma exclusão"), QMessageBox::Yes);
            user::click(t.Excluir);
            EXPECT_TRUE(tipo(S("PED")).isEmpty());
            user::click(t.Sair);
        });
    EXPECT_TRUE(aberta) << "Tabela > Documentos Diversos shows the screen";
}

TEST_F(DoctoDiversosTest, SaveWithoutNameIsRefusedAndKeepsWhatWasTyped)
{
    // The screen is built directly, without the menu, so the rights are all it needs.
    todosDireitosNivel3(S("Tabela"), S("Documentos Diversos"));
    TFCadDoctoDiversos t;
    t.show();
    ASSERT_TRUE(t.Incluir->isEnabled()) << t.Incluir->isVisible();
    user::click(t.Incluir);
    user::typeText(&t, S("DbEdt_Sigla"), S("LAUDO"));
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(t.Gravar);
    // Comparing the whole list also proves that there was a single message.
    EXPECT_EQ(hook.messages(), QStringList{S("Preenchimento obrigatório dos campos em Vermelho.")});
    EXPECT_TRUE(tipo(S("LAUDO")).isEmpty());
    // The unsaved record keeps the typed code, so the clerk can add the name and save again.
    EXPECT_EQ(t.Qry->fieldByName(S("SIGLA_DOCTO")).asString(), S("LAUDO"));
}

TEST_F(DoctoDiversosTest, RecordProcedureRules)
{
    // An ASSERT, because the cases below work on this row.
    ASSERT_EQ(grava(S("I"), S(" laudo ")), QString());
    EXPECT_EQ(tipo(S("LAUDO")), S("LAUDO TÉCNICO/-/-/false/false/false")) << "sigla trimmed and upper case";

    struct Caso {
        const char* acao;
        const char* sigla;
        QVariant setor;
        const char* recusa;  // fragment of the refusal; empty: accepted
    };
    // The order matters: LAUDO already exists for the first case, the second sets sector 908, and
    // the third is refused. The row read after the loop must still show 908, which proves that
    // 999999 did not get in.
    const Caso casos[] = {
        {"I", "LAUDO", {}, "Já existe um documento com a sigla LAUDO"},
        {"A", "LAUDO", 908, ""},
        {"A", "LAUDO", 999999, "Setor Responsável não Existe"},
        {"A", "NADA", {}, "não cadastrado"},
        {"E", "NADA", {}, "não cadastrado"},
        {"E", "DANFE", {}, "está em uso"},  // seeded fees and attachments refer to it
    };
    for (const Caso& caso : casos) {
        const QString recusa = grava(S(caso.acao), S(caso.sigla), caso.setor);
        EXPECT_TRUE(QByteArray(caso.recusa).isEmpty() ? recusa.isEmpty() : recusa.contains(S(caso.recusa)))
            << caso.acao << " " << caso.sigla << ": " << recusa.toStdString();
    }
    EXPECT_EQ(tipo(S("LAUDO")), S("LAUDO TÉCNICO/-/908/false/false/false"));
    // The refused deletion must leave the type in place, not just report the refusal.
    EXPECT_EQ(valor(S("select count(*) from dbo.docto_diversos where sigla_docto = 'DANFE'")).toInt(), 1);
    EXPECT_EQ(grava(S("E"), S("LAUDO")), QString());
    EXPECT_TRUE(tipo(S("LAUDO")).isEmpty());
}

}  // namespace
