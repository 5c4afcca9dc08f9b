// The lists a surcharge validity keeps beside its values: payer classifications, vehicle classes
// (plain, by loadings, by kilometres) and the delivery fee by weight. Their record procedures
// (ranges, classes, stamps, the validity they belong to) and their editors as the surcharge
// screen uses them: keyed by a validity, embedded or as a dialog, the reason asked once per
// editor, the lookups of the vehicle class and of the payer classification.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadGeneralidadeClienteClassificacao.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacao.h"
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacaoCarregamento.h"
#include "tariffs/UCadGeneralidadeTxEntrega.h"
#include "tariffs/UCadGeneralidadeitemVeiculoClassificacaoKM.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/tariffs/MotivoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// A client group of its own with one set and two validities, on the template's demo data.
class ClassificacaoBase : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The validities are inserted straight into their table, not through the record procedure.
        // The log is cleared after the old set is deleted, and the log test relies on finding only
        // the entries of its own changes. January is the validity most tests work in, and July
        // serves as the other one.
        runScript(QStringLiteral(
            "insert into dbo.grupocliente (sigla, descricao) values ('TSC', 'GRUPO TESTE CLASS') on conflict do nothing;"
            "delete from dbo.generalidade where sig_grupocliente = 'TSC';"
            "delete from tarifario.tarifario_alteracoes where sig_grupocliente = 'TSC';"
            "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao) values ('TSC', 1, 'TESTE');"
            "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia) "
            "values ('TSC', 1, '2026-01-01'), ('TSC', 1, '2026-07-01');"));
    }
    // Gives an empty string when the statement is accepted and the user's message when the
    // database refuses it.
    QString executa(const QString& sql, const QVariantList& valores = {})
    {
        try {
            main().queryValue(sql, valores);
        } catch (const korv::db::DbError& e) {
            return e.userMessage();
        }
        return {};
    }
    // A null result becomes an empty string, so an aggregate over no rows can be compared as text.
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }
};

// These tests call the record procedures without any editor. The two helpers fix the group, the
// set and the January validity, so a case varies little more than the class and its range.
class GeneralidadeClassificacaoBancoTest : public ClassificacaoBase {
protected:
    void SetUp() override
    {
        ClassificacaoBase::SetUp();
        // The log takes its reason from the session, so it has to be stored before the first
        // change. The editor tests do not do this, since there the reason comes from a dialog.
        main().execute(QStringLiteral("select dbo.gravamotivosessao('AJUSTE DE TAXAS', 1, 5, null, null)"));
    }
    // The id is null for an insertion and names the row for a change. The two amounts at the end
    // are fixed because the tests are about the ranges.
    QString carregamento(const char* tipo, const QVariant& id, const QString& classe, int ini, int fim)
    {
        return executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao_carregamento("
                                      ":t, :id, 'tsc', 1, '2026-01-01', :c, :i, :f, 10, 1)"),
                       {QString::fromLatin1(tipo), id, classe, ini, fim});
    }
    // The fixed-value flag defaults to a small "s" to show that it is stored in capitals. A null
    // QVariant sends no flag at all.
    QString km(const QString& classe, int de, int ate, const QVariant& fixo = QStringLiteral("s"))
    {
        return executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao_km("
                                      "'I', null, 'TSC', 1, '2026-01-01', :c, :d, :a, 5, :x)"),
                       {classe, de, ate, fixo});
    }
};

TEST_F(GeneralidadeClassificacaoBancoTest, RangesOfOneVehicleClassNeverOverlap)
{
    // The class is written in small letters here and in capitals below, so the overlaps are found
    // only if both count as the same class.
    ASSERT_EQ(carregamento("I", {}, "vuc", 1, 3), "");
    // The cases run in this order and accepted rows stay in the table. 3-5 touches the existing
    // 1-3 at a single number, 0-10 encloses it, and 6-4 runs backwards. TRUCK may repeat 1-3
    // because ranges are compared within one class. VUC 4-9 comes last and is needed by the change
    // tested further down.
    const struct {
        const char* classe;
        int ini;
        int fim;
        const char* erro;  // empty: accepted
    } casos[] = {
        {"VUC", 3, 5, "A faixa de viagens de 3 a 5 sobrepõe a faixa de 1 a 3 desta classificação de veículo."},
        {"VUC", 0, 10, "sobrepõe a faixa de 1 a 3"},
        {"VUC", 6, 4, "não pode ser maior que o fim"},
        {"TRUCK", 1, 3, ""},
        {"VUC", 4, 9, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(caso.classe).arg(caso.ini).arg(caso.fim).toStdString());
        const QString erro = carregamento("I", {}, caso.classe, caso.ini, caso.fim);
        // An expected refusal may be just a part of the message, while an accepted row must give
        // no message whatever.
        if (*caso.erro)
            EXPECT_TRUE(erro.contains(QString::fromUtf8(caso.erro))) << erro.toStdString();
        else
            EXPECT_EQ(erro, "");
    }
    // A row changed within its own range is no overlap with itself.
    const int primeira = valor("select id_seq from dbo.generalidadeitem_veiculo_classificacao_carregamento "
                               "where sig_grupocliente = 'TSC' and nr_carregamento_ini = 1 and sig_veiculo_classificacao = 'VUC'")
                             .toInt();
    // The row shrinks from 1-3 to 1-2. Compared with itself it would overlap, so the check has to
    // leave out the row being changed.
    EXPECT_EQ(carregamento("A", primeira, "VUC", 1, 2), "");
    // Growing to 1-4 reaches number 4, which belongs to the range 4-9 saved in the table above.
    EXPECT_TRUE(carregamento("A", primeira, "VUC", 1, 4).contains("sobrepõe a faixa de 4 a 9"));

    EXPECT_EQ(km("TRUCK", 0, 100), "");
    EXPECT_TRUE(km("TRUCK", 100, 200).contains("sobrepõe")) << "both ends of a kilometre range count";
    // The next range starts at 101 because 100 is already taken by 0-100. The flag is left null
    // here and is stored as N.
    EXPECT_EQ(km("TRUCK", 101, 200, QVariant()), "");
    EXPECT_EQ(texto("select string_agg(km_de || vl_fixo, ',' order by km_de) from "
                    "dbo.generalidadeitem_veiculo_classificacao_km where sig_grupocliente = 'TSC'"),
              "0S,101N")
        << "the fixed flag kept in capitals, 'N' when none is given";
    EXPECT_EQ(km("TRUCK", 500, 600, QStringLiteral("X")), "Valor Fixo deve ser Sim ou Não.");
}

TEST_F(GeneralidadeClassificacaoBancoTest, RowsNeedAnExistingValidityAndVehicleClass)
{
    // One statement serves the cases below, which differ in validity and class. The id stays null
    // and the per-minute flag is not given.
    const QString plano = QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao("
                                         ":t, :id, 'TSC', 1, :v::date, :c, 150, 2.1, null)");
    // The group has validities for January and July only, so March has nothing for the row to
    // belong to.
    EXPECT_EQ(executa(plano, {"I", {}, "2026-03-01", "VUC"}), "Vigência de Generalidade não cadastrada.");
    EXPECT_EQ(executa(plano, {"I", {}, "2026-01-01", "NAVIO"}), "Classificação de Veículo NAVIO não cadastrada.");
    EXPECT_EQ(executa(plano, {"I", {}, "2026-01-01", " "}), "Informe a Classificação do Veículo.");
    // The class is saved as "van" and then refused as "VAN", which shows that case makes no
    // difference to the duplicate check.
    EXPECT_EQ(executa(plano, {"I", {}, "2026-01-01", "van"}), "");
    EXPECT_EQ(executa(plano, {"I", {}, "2026-01-01", "VAN"}), "Classificação de Veículo VAN já cadastrada nesta vigência.");
    EXPECT_EQ(executa(plano, {"I", {}, "2026-07-01", "VAN"}), "") << "the same class in another validity";
    // The null stands in the place of the weight limit.
    EXPECT_EQ(executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_txentrega('I', 'TSC', 1, '2026-01-01', "
                                     "null, 10, 0)")),
              "Informe o Limite.");

    // The road tariff bands and the unproductive pick-up models name existing classes only.
    EXPECT_TRUE(executa(QStringLiteral("update tarifario.tarrodpeso set sig_veiculo_classificacao = 'NAVIO' "
                                       "where sig_grupocliente = 'PAD'"))
                    .contains("NAVIO não existe"));
}

TEST_F(GeneralidadeClassificacaoBancoTest, RowsAreStampedLoggedAndGoWithTheirValidity)
{
    ASSERT_EQ(executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao("
                                     "'I', null, 'TSC', 1, '2026-01-01', 'VUC', 150, 2.1, null)")),
              "");
    const int id = valor("select id_seq from dbo.generalidadeitem_veiculo_classificacao where sig_grupocliente = 'TSC'")
                       .toInt();
    // The per-minute flag was sent as null and is stored as false. The last part is '-' because no
    // change has been made yet, so the user of the change is still empty.
    EXPECT_EQ(texto("select ds_usuainclusao || '|' || (dt_inclusao is not null) || '|' || tp_taxar_por_minuto || '|' "
                    "|| coalesce(ds_usuaalteracao, '-') from dbo.generalidadeitem_veiculo_classificacao where id_seq = :id",
                    {id}),
              "OPERADOR|true|false|-");
    // A change fills in its own user and keeps the one who added the row, which the next check
    // reads side by side.
    ASSERT_EQ(executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao("
                                     "'A', :id, 'TSC', 1, '2026-01-01', 'VUC', 175, 2.1, true)"),
                      {id}),
              "");
    EXPECT_EQ(texto("select trim_scale(vl_taxa_extra) || '|' || tp_taxar_por_minuto || '|' || ds_usuainclusao || '|' "
                    "|| ds_usuaalteracao from dbo.generalidadeitem_veiculo_classificacao where id_seq = :id",
                    {id}),
              "175|true|OPERADOR|OPERADOR");
    // Two entries are expected, one for the row added and one for the row changed. Both carry 'A'
    // because to the log either one alters the validity.
    EXPECT_EQ(texto("select string_agg(tipo_iae || ':' || observacao, ',') from tarifario.tarifario_alteracoes "
                    "where sig_grupocliente = 'TSC' and tarifario = 'GEN'"),
              "A:AJUSTE DE TAXAS,A:AJUSTE DE TAXAS")
        << "each change logged as a change of the validity, with the session's reason";

    // The delivery fee and the kilometre range give the other tables a row each, so the deletion
    // below has something to remove in all three.
    ASSERT_EQ(executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_txentrega('I', 'TSC', 1, '2026-01-01', "
                                     "30, 25, 0.5)")),
              "");
    ASSERT_EQ(executa(QStringLiteral("select dbo.stored_iae_generalidadeitem_veiculo_classificacao_km("
                                     "'I', null, 'TSC', 1, '2026-01-01', 'VUC', 0, 50, 5, 'N')")),
              "");
    // The validity is deleted directly from its table, and the rows that hang from it must follow
    // without being named.
    main().execute(QStringLiteral("delete from dbo.generalidadeitem where sig_grupocliente = 'TSC' and vigencia = "
                                  "'2026-01-01'"));
    // A table name cannot be a bound value, so it is put into the SQL text from this fixed list.
    for (const char* tabela : {"generalidadeitem_veiculo_classificacao", "generalidadeitem_veiculo_classificacao_km",
                               "generalidadeitem_txentrega"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.%1 where sig_grupocliente = 'TSC'")
                            .arg(QLatin1String(tabela)))
                      .toInt(),
                  0)
            << tabela;
}

TEST_F(GeneralidadeClassificacaoBancoTest, PayerClassificationsAreAddedOnceAndRemoved)
{
    // The id comes from the demo data through the view. If nothing matched it would read as 0,
    // which the next line stops on.
    const int pagador = valor("select id_cliente_classificacao_cnpj from dbo.view_pesquisa_cliente_classificacao_cnpj "
                              "where ds_classificacao = 'ENTREGA AGENDADA' and nome like 'ACME%'")
                            .toInt();
    ASSERT_GT(pagador, 0) << "the demo payer classification is offered by the lookup's view";
    // The procedure returns the id it was given, so a successful insertion can be checked by its
    // value.
    const QString ie = QStringLiteral("select ret_id_cliente_classificacao_cnpj from "
                                      "dbo.stored_ie_generalidade_cliente_classificacao(:t, 'TSC', 1, '2026-01-01', :p)");
    EXPECT_EQ(valor(ie, {"I", pagador}).toInt(), pagador);
    EXPECT_EQ(executa(ie, {"I", pagador}),
              QStringLiteral("Classificação de Cliente (Taxa Extra) %1 já cadastrada nesta vigência.").arg(pagador));
    // Such a row holds nothing but the link to a classification, and the procedure offers
    // insertion and deletion but no change.
    EXPECT_EQ(executa(ie, {"A", pagador}), "Tipo de operação inválido: A.");
    EXPECT_EQ(executa(ie, {"I", 999999}), "Classificação de Cliente (Taxa Extra) 999999 não cadastrada.");
    EXPECT_EQ(executa(ie, {"E", pagador}), "");
    EXPECT_EQ(valor("select count(*) from dbo.generalidade_cliente_classificacao where sig_grupocliente = 'TSC'").toInt(),
              0);
}

// ---- Editors --------------------------------------------------------------------------------

class GeneralidadeClassificacaoTest : public ClassificacaoBase {
protected:
    // The forms must be registered and the rights granted before an editor is built. Clearing the
    // lookup results keeps a value chosen in an earlier test from being taken as this one's
    // choice.
    void SetUp() override
    {
        ClassificacaoBase::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Tarifa", "Generalidade");
        LimpaRetornoPesquisa(1, 10);
    }
    // Queues the answer to the reason dialog, so it must be called before the click that saves.
    void respondeMotivo() { tarifastest::respondeMotivo(hook, QStringLiteral("TAXAS EXTRAS")); }
    // The count runs over the whole test and not per editor, so a second editor that asks brings
    // it to 2.
    int motivosPedidos() const { return tarifastest::dialogosMostrados(hook, "TFLogAlteracao"); }
    // The edit is cleared first, otherwise the new text would be added to what is already there,
    // such as a default value.
    void digita(QWidget& tela, const QString& nome, const QString& texto)
    {
        auto* edit = user::control<QLineEdit>(&tela, nome);
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    // Queues the choice and then clicks the button beside the class. With cancela the lookup is
    // closed without choosing, although the class is still named.
    void escolheClasse(TFCadGeneralidadeListaVigencia& tela, const QString& classe, bool cancela = false)
    {
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexaVeiculoClassificacao", classe, cancela);
        user::click(user::control<QAbstractButton>(&tela, "SB_Pesq_SIG_VEICULO_CLASSIFICACAO"));
    }
    // Whether a tool-bar button is offered (the bar shows its buttons through their actions).
    static bool naBarra(QAbstractButton* botao)
    {
        // The button must be a direct child of a tool bar, because its parent is taken to be the
        // bar. Visibility is read from the action since isVisible on the button itself is false
        // whenever its window is not shown. A button with no action in the bar counts as not
        // offered.
        auto* barra = qobject_cast<QToolBar*>(botao->parentWidget());
        for (QAction* acao : barra->actions())
            if (barra->widgetForAction(acao) == botao)
                return acao->isVisible();
        return false;
    }
    // Reading the rows moves the cursor to the end of the data, so a test that goes on to change
    // or delete a row has to position it again first.
    QStringList linhas(TFCadGeneralidadeListaVigencia& tela, const QString& campo)
    {
        QStringList valores;
        korv::db::Dataset& qry = *tela.Qry;
        for (qry.first(); !qry.eof(); qry.next())
            valores << qry.fieldByName(campo).asString();
        return valores;
    }
};

TEST_F(GeneralidadeClassificacaoTest, EmbeddedVehicleEditorSavesRowsOfItsValidityAskingTheReasonOnce)
{
    // The page is declared before the editor on purpose of lifetime: locals are destroyed in
    // reverse order, so the editor goes first and detaches from its parent. Declared the other way
    // round, the page would try to delete a child that lives on the stack.
    QWidget pagina;
    TFCadGeneralidadeItemVeiculoClassificacao tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(tela.Incluir->isEnabled()) << "nothing is added before the editor is keyed";
    // Embedding turns the editor into a plain child of the page. Leaving and searching are then
    // hidden from its bar, while changing stays.
    tela.EmbuteEm(&pagina);
    EXPECT_EQ(tela.parentWidget(), &pagina);
    EXPECT_FALSE(tela.isWindow());
    EXPECT_FALSE(naBarra(tela.Sair));
    EXPECT_FALSE(naBarra(tela.Pesquisar));
    EXPECT_TRUE(naBarra(tela.Alterar));

    tela.setParametros(QStringLiteral("PAD"), QStringLiteral("01/01/2026"), 1);
    EXPECT_EQ(linhas(tela, "SIG_VEICULO_CLASSIFICACAO"), QStringList({"TRUCK", "VUC"})) << "the demo validity";
    // Keying the same editor again must replace the demo rows, and this validity starts with none.
    tela.setParametros(QStringLiteral("TSC"), QStringLiteral("01/01/2026"), 1);
    EXPECT_TRUE(tela.Qry->isEmpty());

    // A single answer is queued for the two saves of the loop, so a second question would be left
    // without one.
    respondeMotivo();
    // VUC is added before TOCO, the reverse of the class order checked afterwards, so the list
    // cannot pass just by keeping the order of entry.
    for (const char* classe : {"VUC", "TOCO"}) {
        user::click(tela.Incluir);
        escolheClasse(tela, QLatin1String(classe));
        digita(tela, "DbEdt_VlTaxaExtra", "150,5");
        user::click(tela.Gravar);
    }
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(motivosPedidos(), 1) << "the reason is asked at the first save only";
    EXPECT_TRUE(tela.MotivoDado());
    EXPECT_EQ(linhas(tela, "SIG_VEICULO_CLASSIFICACAO"), QStringList({"TOCO", "VUC"}))
        << "the whole validity again, in class order";
    // No order is given to the aggregate, which does no harm as both rows hold the same values:
    // 150,5 typed and no charge per minute.
    EXPECT_EQ(texto("select string_agg(trim_scale(vl_taxa_extra)::text || tp_taxar_por_minuto::text, ',') "
                    "from dbo.generalidadeitem_veiculo_classificacao where sig_grupocliente = 'TSC'"),
              "150.5false,150.5false");

    // A change and a delete in the same editor ask nothing more.
    ASSERT_TRUE(tela.Qry->locate(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"), QStringLiteral("VUC")));
    // The cursor was placed on VUC by the locate just above, so that is the row being changed.
    user::click(tela.Alterar);
    user::click(user::control<QCheckBox>(&tela, "DBCk_TaxarPorMinuto"));
    user::click(tela.Gravar);
    // The save may have moved the cursor, so the row to delete is looked up again.
    ASSERT_TRUE(tela.Qry->locate(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"), QStringLiteral("TOCO")));
    // This answers the confirmation of the delete and must be queued before the click.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_EQ(motivosPedidos(), 1);
    EXPECT_EQ(texto("select string_agg(sig_veiculo_classificacao || tp_taxar_por_minuto::text, ',') "
                    "from dbo.generalidadeitem_veiculo_classificacao where sig_grupocliente = 'TSC'"),
              "VUCtrue");

    // Another editor asks again.
    TFCadGeneralidadeItemVeiculoClassificacaoCarregamento carregamento;
    carregamento.setAttribute(Qt::WA_DeleteOnClose, false);
    carregamento.setParametros(QStringLiteral("TSC"), QStringLiteral("01/01/2026"), 1);
    // The reason given earlier belongs to the first editor, so this one needs an answer of its
    // own.
    respondeMotivo();
    user::click(carregamento.Incluir);
    escolheClasse(carregamento, QStringLiteral("VUC"));
    digita(carregamento, "DbEdt_NrInicial", "1");
    digita(carregamento, "DbEdt_NrFinal", "5");
    user::click(carregamento.Gravar);
    EXPECT_EQ(motivosPedidos(), 2);
    EXPECT_EQ(linhas(carregamento, "NR_CARREGAMENTO_FIM"), QStringList({"5"}));
}

TEST_F(GeneralidadeClassificacaoTest, CancelledClassLookupEmptiesTheRowAndRangesAreRefusedByTheDatabase)
{
    TFCadGeneralidadeitemVeiculoClassificacaoKM tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(tela.windowTitle().isEmpty());
    tela.setParametros(QStringLiteral("TSC"), QStringLiteral("01/07/2026"), 1);
    // One reason is queued for the three saves of this test, since the editor asks only once.
    respondeMotivo();
    user::click(tela.Incluir);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("VL_FIXO")).asString(), "N");
    escolheClasse(tela, QStringLiteral("TRUCK"));
    EXPECT_EQ(tela.Edit(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"))->text(), "TRUCK");
    // Cancelling clears the class chosen a moment before. The payer classification editor tested
    // below does the opposite and keeps its value.
    escolheClasse(tela, QStringLiteral("TRUCK"), true);
    EXPECT_TRUE(tela.Qry->fieldByName(QStringLiteral("SIG_VEICULO_CLASSIFICACAO")).isNull());
    digita(tela, "DbEdt_KmDe", "0");
    digita(tela, "DbEdt_KmAte", "100");
    // With the class empty the save stops at the mandatory fields, and the row stays open with its
    // kilometres typed.
    user::click(tela.Gravar);
    EXPECT_EQ(hook.messages().last(), "Preenchimento obrigatório dos campos em Vermelho.");

    // The row is still being edited, so choosing the class is enough to complete it and 0 and 100
    // need not be typed again.
    escolheClasse(tela, QStringLiteral("TRUCK"));
    // The first button of the group stands for a fixed value, stored as S. The new row had started
    // with N.
    user::click(tela.RG_ValorFixo->button(0));
    user::click(tela.Gravar);
    EXPECT_EQ(texto("select sig_veiculo_classificacao || km_de || '-' || km_ate || vl_fixo "
                    "from dbo.generalidadeitem_veiculo_classificacao_km where sig_grupocliente = 'TSC'"),
              "TRUCK0-100S");

    user::click(tela.Incluir);
    escolheClasse(tela, QStringLiteral("TRUCK"));
    // 50 to 150 crosses the 0 to 100 already saved for TRUCK. The editor lets it through and the
    // database refuses it.
    digita(tela, "DbEdt_KmDe", "50");
    digita(tela, "DbEdt_KmAte", "150");
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().last().contains("sobrepõe")) << hook.messages().last().toStdString();
    EXPECT_TRUE(EmEdicao(*tela.Qry)) << "a refused row stays pending";
    user::click(tela.Cancelar);
    // After the cancel only the first range is left, so the refused row was neither stored nor
    // kept in the list.
    EXPECT_EQ(linhas(tela, "KM_DE"), QStringList({"0"}));
}

TEST_F(GeneralidadeClassificacaoTest, PayerClassificationComesFromItsLookupAndACancelKeepsTheRow)
{
    TFCadGeneralidadeClienteClassificacao tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Generalidade x Classificação de Cliente");
    // There is no button to change a row, in keeping with the procedure, which only adds and
    // removes.
    EXPECT_FALSE(naBarra(tela.Alterar));
    EXPECT_TRUE(naBarra(tela.Sair));
    tela.setParametros(QStringLiteral("TSC"), QStringLiteral("01/01/2026"), 1);
    // The id is kept as text because it is compared with what the edit shows.
    const QString pagador = texto("select id_cliente_classificacao_cnpj from dbo.view_pesquisa_cliente_classificacao_cnpj "
                                  "where ds_classificacao = 'ENTREGA AGENDADA'");

    user::click(tela.Incluir);
    EXPECT_TRUE(tela.SB_PesqClassificacao->isEnabled());
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexaClienteClassificacao", pagador);
    user::click(tela.SB_PesqClassificacao);
    EXPECT_EQ(tela.Edit(QStringLiteral("ID_CLIENTE_CLASSIFICACAO_CNPJ"))->text(), pagador);
    // A cancel after a valid choice must leave that choice in place, and the save below then
    // stores it.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexaClienteClassificacao", pagador, true);
    user::click(tela.SB_PesqClassificacao);
    EXPECT_EQ(tela.Edit(QStringLiteral("ID_CLIENTE_CLASSIFICACAO_CNPJ"))->text(), pagador);
    respondeMotivo();
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(linhas(tela, "ID_CLIENTE_CLASSIFICACAO_CNPJ"), QStringList({pagador}));
    EXPECT_FALSE(tela.SB_PesqClassificacao->isEnabled()) << "the lookup only for a row being added";

    // Keyed by the other validity, the editor shows that validity's rows.
    tela.setParametros(QStringLiteral("TSC"), QStringLiteral("01/07/2026"), 1);
    EXPECT_TRUE(tela.Qry->isEmpty());
}

TEST_F(GeneralidadeClassificacaoTest, DeliveryFeeDialogNeverAsksAReason)
{
    // The checks inside the handler run only if the dialog opens. Without this flag a dialog that
    // was never shown would skip them unnoticed.
    bool mostrado = false;
    // The handler works on the dialog while it is open and closes it through Sair at the end. It
    // must be in place before Mostra is called.
    hook.answerDialog("TFCadGeneralidadeTxEntrega", [&mostrado, this](QWidget& janela) {
        mostrado = true;
        // The cast is not checked at run time and relies on the name the handler was registered
        // under.
        auto& tela = static_cast<TFCadGeneralidadeTxEntrega&>(janela);
        EXPECT_EQ(tela.windowTitle(), "Cadastro de Taxa de Entrega");
        EXPECT_FALSE(naBarra(tela.Alterar));
        // The larger limit goes in first, so the row order seen afterwards is not simply the order
        // of entry.
        for (const auto& [limite, taxa] : {std::pair{"100", "45"}, std::pair{"30", "25"}}) {
            user::click(tela.Incluir);
            digita(tela, "DbEdt_Limite", QLatin1String(limite));
            digita(tela, "DbEdt_TxEntrega", QLatin1String(taxa));
            user::click(tela.Gravar);
        }
        // The first row is the limit of 30 although it was added last. Deleting it leaves 100,
        // which the next check confirms.
        tela.Qry->first();
        hook.answerNextMessage(QMessageBox::Yes);
        user::click(tela.Excluir);
        EXPECT_EQ(linhas(tela, "LIMITE_KG"), QStringList({"100"}));
        EXPECT_TRUE(naBarra(tela.Sair));
        user::click(tela.Sair);
        return 0;
    });
    QWidget dono;
    TFCadGeneralidadeTxEntrega::Mostra(&dono, QStringLiteral("TSC"), QStringLiteral("01/01/2026"), 1);
    // Events still waiting are handled before the results are read.
    user::processEvents();
    EXPECT_TRUE(mostrado) << "shown as a dialog";
    // Two insertions and one deletion were made without a single question about the reason, unlike
    // in the editors tested above.
    EXPECT_EQ(motivosPedidos(), 0);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The table is read directly as well, so the list in the closed dialog is not the only
    // evidence.
    EXPECT_EQ(texto("select string_agg(trim_scale(limite_kg) || '=' || trim_scale(valor), ',') "
                    "from dbo.generalidadeitem_txentrega where sig_grupocliente = 'TSC'"),
              "100=45");
}

}  // namespace
