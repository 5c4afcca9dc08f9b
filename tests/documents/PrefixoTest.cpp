// The number prefixes of the dispatch notes as the clerk keeps them on "Cadastro de Prefixos"
// (Tabela > Prefixo): a prefix of the inverse criterion with its document type, a group without
// sigla, its services added and the one shown removed, found again by the lookup; the rules of
// the record procedures; and the prefixes the notes are offered for a service, both ways.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "documents/telas/UCadPrefixo.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Reads the literal as UTF-8, so that accented texts compare equal to those from the screen and
// the database.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Fixture for the screen, the record procedures and the offer of prefixes. The helpers call the
// procedures directly and give back either the refusal's text or the stored state as a string, so
// a test can compare a whole record at once.
class PrefixoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        // The tests work with ids from 15 to 20, so leftovers of an earlier run are removed there.
        // A prefix used by a note is kept, as the procedures refuse to delete one too.
        runScript("delete from dbo.prefixo where id_prefixo between 15 and 20 "
                  "and not exists (select 1 from dbo.nota_despacho n where n.id_prefixo = prefixo.id_prefixo);");
    }
    // The stored prefix in one line: code, description, group, inverse criterion, document type
    // and services, as in "EXP/EXPRESSO/1/true/DANFE/1,2". In SQL a null joined with || makes the
    // whole text null, so the optional parts become "-". The services are sorted by id, so the
    // order of adding them does not matter.
    QString prefixo(int id)
    {
        return valor(S("select cd_prefixo || '/' || coalesce(ds_prefixo, '-') || '/' || cod_grupoempresa || '/' || "
                       "criterio_inverso || '/' || coalesce((select sigla_docto from dbo.docto_diversos "
                       "where id_docto = id_docto_diverso), '-') || '/' || coalesce((select string_agg(id_servico::text, ',' "
                       "order by id_servico) from dbo.prefixo_servico s where s.id_prefixo = p.id_prefixo), '-') "
                       "from dbo.prefixo p where id_prefixo = :id"),
                     {id})
            .toString();
    }
    // Runs a record procedure; the refusal's text, empty when it passed.
    QString executa(const QString& sql, const QVariantList& valores)
    {
        // Only database errors are turned into text; another exception goes on and fails the test.
        // A null QString compares equal to an empty one, so callers can check for success against
        // QString().
        try {
            main().queryValue(sql, valores);
            return {};
        } catch (const korv::db::DbError& erro) {
            return erro.userMessage();
        }
    }
    // Calls the prefix procedure with a fixed code and description, direct criterion and no
    // document type. The type is "I" to insert, "A" to change and "E" to delete. Id and group are
    // variants, so that they can be bound as they come.
    QString gravaPrefixo(const char* tipo, const QVariant& id, const QVariant& grupo)
    {
        return executa(S("select ret_id_prefixo from dbo.stored_iae_prefixo(:t, :id, 'TST', 'TESTE', :g, false, null)"),
                       {QLatin1String(tipo), id, grupo});
    }
    QString gravaServico(const char* tipo, int id, int servico)
    {
        return executa(S("select ret_id_servico from dbo.stored_iae_prefixo_servico(:t, :id, :s)"),
                       {QLatin1String(tipo), id, servico});
    }
    // The ids offered for a service, limited to the tests' own range so that prefixes already in
    // the database do not disturb the result. The query sets no order, so a test expecting several
    // ids would have to sort them.
    QStringList oferecidos(int servico)
    {
        korv::db::Dataset prefixos(&main(), S("select id_prefixo from dbo.stored_define_prefixo(:s) "
                                              "where id_prefixo between 15 and 20"));
        prefixos.setParamValues({servico});
        prefixos.open();
        QStringList ids;
        for (; !prefixos.eof(); prefixos.next())
            ids << prefixos.field(0).asString();
        return ids;
    }
};

TEST_F(PrefixoTest, ClerkKeepsAPrefixWithItsServices)
{
    // The rights are granted before the menu is built and applies them, otherwise the item could
    // not be reached.
    liberaItemMenu(S("Tabela"), S("Prefixo"));
    todosDireitosNivel3(S("Tabela"), S("Prefixo"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // The steps run while the modal screen is open. An ASSERT that fails in them leaves only the
    // lambda, and if the screen did not open none of them would run, so the returned flag is
    // checked at the end.
    const bool aberta = korvtest::PercorreTelaModalDoMenu<TFCadPrefixo>(menu, hook, S("Prefixo1"), [this](TFCadPrefixo& t) {
        EXPECT_EQ(t.windowTitle(), S("Cadastro de Prefixos"));
        user::click(t.Incluir);
        EXPECT_FALSE(t.btnAddBanco->isEnabled()) << "services only after Alterar";
        user::typeText(&t, S("DBEdit1"), S("17"));
        // Typed in small letters on purpose: the stored record is expected in capitals, EXP and
        // EXPRESSO.
        user::typeText(&t, S("DBEdit2"), S("exp"));
        user::typeText(&t, S("DBEdit3"), S("expresso"));
        user::typeText(&t, S("DBEdit4"), S("999"));
        EXPECT_TRUE(t.EdtSiglaGrupo->text().isEmpty()) << "no group 999";
        user::clearText(user::control<QLineEdit>(&t, S("DBEdit4")));
        user::typeText(&t, S("DBEdit4"), S("1"));
        EXPECT_FALSE(t.EdtSiglaGrupo->text().isEmpty());
        // Button 1 is the inverse criterion, stored as true in the record checked below.
        user::click(t.RG_Criterio->button(1));
        // The pick is prepared before the click, which opens the lookup and waits for its answer.
        korvtest::escolheNaPesquisa(hook, S("TFPesqDiversosColeta"), S("DANFE"));
        user::click(t.BtnPesqDocto);
        EXPECT_EQ(t.EdtSiglaDocto->text(), S("DANFE"));
        user::click(t.Gravar);
        ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
        EXPECT_EQ(prefixo(17), S("EXP/EXPRESSO/1/true/DANFE/-"));

        user::click(t.Alterar);
        EXPECT_TRUE(user::control<QLineEdit>(&t, S("DBEdit1"))->isReadOnly()) << "the code is locked";
        ASSERT_TRUE(t.btnAddBanco->isEnabled());
        // Each round picks a service in the lookup and then adds it, so the button works on the
        // service shown at that moment.
        for (const char* servico : {"1", "2"}) {
            korvtest::escolheNaPesquisa(hook, S("TFPesqComplexa"), S(servico));
            user::click(t.BtnPesqServico);
            EXPECT_EQ(t.QryServico->fieldByName(S("NOME")).asString(), S("ACME COMPONENTES ELETRONICOS LTDA")) << hook.messages().join(S("|")).toStdString() << RetornoPesquisa1.toStdString();
            user::click(t.btnAddBanco);
        }
        EXPECT_EQ(prefixo(17), S("EXP/EXPRESSO/1/true/DANFE/1,2"));
        EXPECT_EQ(t.Qrygrid->recordCount(), 2);
        // Moving in the grid shows that row's service, the one removed.
        user::pickGridRow(t.DBGridServicos, t.Qrygrid->fieldByName(S("ID_SERVICO")).asInteger() == 1 ? 0 : 1);
        // Goes to the first row and reads from the screen which service is shown, without assuming
        // an order of the rows. The delete must take that one: if 1 is shown, the record ends in
        // 2, and the other way round.
        t.Qrygrid->first();
        const QString mostrado = t.QryServico->fieldByName(S("ID_SERVICO")).asString();
        user::click(t.btnDelBanco);
        EXPECT_EQ(prefixo(17), S("EXP/EXPRESSO/1/true/DANFE/") + (mostrado == S("1") ? S("2") : S("1")));
        user::click(t.Cancelar);
        // After Cancelar the code can be typed again, ready for another lookup.
        EXPECT_FALSE(user::control<QLineEdit>(&t, S("DBEdit1"))->isReadOnly());

        // Finds the prefix again by the lookup, so the values below come from the database and not
        // from what was typed. Without Alterar the services stay closed.
        korvtest::escolheNaPesquisa(hook, S("TFPesqComplexa"), S("17"));
        user::click(t.Pesquisar);
        EXPECT_EQ(t.Qry->fieldByName(S("CD_PREFIXO")).asString(), S("EXP"));
        EXPECT_TRUE(t.RG_Criterio->button(1)->isChecked());
        EXPECT_EQ(t.EdtSiglaDocto->text(), S("DANFE"));
        EXPECT_FALSE(t.BtnPesqServico->isEnabled());
        user::click(t.Sair);
    });
    EXPECT_TRUE(aberta) << "Tabela > Prefixo shows the screen";
}

TEST_F(PrefixoTest, RecordProceduresRules)
{
    // Prefix 16 must exist for the cases below: one tries to take its id again and another to give
    // it an unknown service.
    ASSERT_EQ(gravaPrefixo("I", 16, 1), QString());
    // The action is kept as a function, so it runs in the loop next to its own check and not while
    // the table is being filled.
    struct Caso {
        const char* nome;
        std::function<QString()> acao;
        const char* recusa;
    };
    // Each case has a single thing wrong, so the text shows which rule refused it. Id 21 is the
    // first one above the range of 1 to 20, and 19 is inside it but not registered.
    const Caso casos[] = {
        {"group that does not exist", [&] { return gravaPrefixo("I", 18, 999); }, "Grupo Empresa 999 não cadastrado."},
        {"id taken", [&] { return gravaPrefixo("I", 16, 1); }, "Já existe um prefixo com o código 16."},
        {"id past the numbers' head", [&] { return gravaPrefixo("I", 21, 1); }, "O código do prefixo vai de 1 a 20."},
        {"change of an unknown prefix", [&] { return gravaPrefixo("A", 19, 1); }, "Prefixo 19 não cadastrado."},
        {"service that does not exist", [&] { return gravaServico("I", 16, 999999); }, "Serviço 999999 não cadastrado."},
        {"service of an unknown prefix", [&] { return gravaServico("I", 19, 1); }, "Prefixo 19 não cadastrado."},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(caso.acao(), S(caso.recusa)) << caso.nome;

    EXPECT_EQ(gravaServico("I", 16, 1), QString());
    // Adding a service twice passes without an error, and the record below still ends in a single
    // 1.
    EXPECT_EQ(gravaServico("I", 16, 1), QString()) << "listed once";
    EXPECT_EQ(prefixo(16), S("TST/TESTE/1/false/-/1"));
    // Without an id the lowest free one is taken.
    const int livre = valor(S("select min(l) from generate_series(1, 20) l "
                              "where not exists (select 1 from dbo.prefixo p where p.id_prefixo = l)")).toInt();
    EXPECT_EQ(valor(S("select ret_id_prefixo from dbo.stored_iae_prefixo('I', null, 'AUTO', null, 1, false, null)")).toInt(), livre);
    // The free id may lie below 15, outside the range that SetUp empties, so it is removed here.
    runScript(QStringLiteral("delete from dbo.prefixo where id_prefixo = %1").arg(livre));

    // A note that uses the prefix blocks its deletion. It is taken away again before the second
    // try, which then passes; left there, it would also keep SetUp from removing prefix 16 in
    // later runs.
    adminExecute(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, id_prefixo) values (1, 1600000001, 16)"));
    EXPECT_EQ(gravaPrefixo("E", 16, 1), S("O prefixo 16 está em uso e não pode ser excluído."));
    adminExecute(S("delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1600000001"));
    EXPECT_EQ(gravaPrefixo("E", 16, 1), QString());
    EXPECT_EQ(valor(S("select count(*) from dbo.prefixo_servico where id_prefixo = 16")).toInt(), 0) << "its services go too";
}

// A prefix that lists a service is offered for it alone; one of the inverse criterion for every
// service but those it lists.
TEST_F(PrefixoTest, DefinePrefixBothWays)
{
    // Both prefixes list service 1 and differ in the criterion alone. For service 1 that offers 18
    // and leaves out 19; for service 2, which neither lists, it is the reverse.
    runScript("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa, criterio_inverso) values "
              "(18, 'SO1', 1, false), (19, 'MENOS1', 1, true);"
              "insert into dbo.prefixo_servico (id_prefixo, id_servico) values (18, 1), (19, 1);");
    EXPECT_EQ(oferecidos(1), QStringList{S("18")});
    EXPECT_EQ(oferecidos(2), QStringList{S("19")});
}

}  // namespace
