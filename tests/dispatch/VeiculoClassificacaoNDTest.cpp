// What a surcharge set asks of a dispatch note: the air ticket, the express emergency charge and
// the vehicle classes, with the class rows of saved and new notes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespachoVeiculoClassificacao.h"
#include "dispatch/telas/UPesqSimplesPassagem.h"
#include "platform/ui/UserActions.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Dataset;

// Checks what a surcharge set asks of a dispatch note: an air ticket, the express emergency charge
// or the vehicle classes. The shared fixture holds a new note priced by air with set 1 of group
// PAD. Tests change its header fields or the set and tariff rows, run the check through verifica,
// and read the result from the header, from the pending flag in the context or from a count of
// dialog calls. The class tests also drive the class dialog object directly and compare the class
// dataset with the table, because a saved note writes at once while a new one keeps its rows in
// memory.
class ExigenciaGeneralidadeBase : public cadtest::SessaoTest {
protected:
    // Runs before each test and puts set 1 back to no ticket and fees of 80 and 120, since some
    // tests change those columns and leave them changed. The inserts skip rows that already exist,
    // so repeating them does no harm. Set 8 is the counterpart: both emergency fees are zero and
    // no ticket is asked.
    void SetUp() override
    {
        SessaoTest::SetUp();
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        defineCampo("TIPO_TABELA", QStringLiteral("A"));
        defineCampo("SIG_GRUPOAEREA", QStringLiteral("PAD"));
        defineCampo("MOD_AEREA", 1);
        defineCampo("SIG_GRUPOGENERALIDADE", QStringLiteral("PAD"));
        defineCampo("MOD_GENERALIDADE", 1);
        // The issue date has to fall on or after 2026-01-01, the date from which the item of set 8
        // is valid.
        defineCampo("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // A set of the standard group without vehicle-class fees.
        runScript("insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem) "
                  "values ('PAD', 8, 'SEM VEICULO', 'T', 'N', 8) on conflict do nothing;"
                  "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia, emergencia, "
                  "emergencia_fer, passagem_aerea) values ('PAD', 8, date '2026-01-01', 0, 0, false) "
                  "on conflict do nothing;"
                  "insert into dbo.passagem (id_pass, sig_cia, nr_tichet) values (41, 'CAN', '9570001'), "
                  "(42, 'CAR', '9570002') on conflict do nothing;"
                  "update dbo.generalidadeitem set passagem_aerea = false, emergencia = 80, emergencia_fer = 120 "
                  "where sig_grupocliente = 'PAD' and seq_generalidade = 1");
    }
    Dataset& cab() { return *nd->Qry_NotaDespacho; }
    ContextoFreteND& ctx() { return nd->Contexto(); }
    void defineCampo(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    QString campo(const char* nome) { return cab().fieldByName(QLatin1String(nome)).asString(); }
    void usaConjunto(int modelo) { defineCampo("MOD_GENERALIDADE", modelo); }
    // Called without an argument, it passes a TelaServicoND with no callbacks, which is how these
    // tests represent a hidden note that cannot ask the clerk anything.
    void verifica(const TelaServicoND& tela = {}) { VerificaModeloGeneralidadeND(ctx(), main(), cab(), tela); }
    // The ND as a saved one being changed.
    void gravadaEmEdicao()
    {
        // The row must exist in the table under the same key as the header, because class rows are
        // later stored for note 1-990002.
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd) values (1, 990002) on conflict do nothing");
        defineCampo("COD_GRUPOEMPRESA", 1);
        defineCampo("NUMERO_ND", 990002);
        // Post followed by edit takes the header out of the insert state left by NovaND and into
        // that of an existing record being changed.
        cab().post();
        cab().edit();
    }

    // Created in SetUp; cab() and ctx() dereference it, so they can be used only after that.
    std::unique_ptr<TNotaDespacho> nd;
};

// --- Air ticket and express emergency ----------------------------------------------------------

class PassagemEmergenciaNDTest : public ExigenciaGeneralidadeBase {};

// Ticket 41 is on the note at the start of each case. It is cleared when the set asks for no
// ticket, replaced by 42 when the clerk picks that one, and kept when the search is cancelled or
// cannot be opened.
TEST_F(PassagemEmergenciaNDTest, PassagemAereaConformeConjuntoEPesquisa)
{
    runScript("update dbo.generalidadeitem set passagem_aerea = true where sig_grupocliente = 'PAD' and "
              "seq_generalidade = 1");
    // An empty escolha makes the clerk cancel, and a null esperado means the ticket field must end
    // up cleared.
    struct Caso {
        const char* nome;
        int modelo;
        bool comPesquisa;
        QString escolha;
        QVariant esperado;
    };
    const Caso casos[] = {
        {"conjunto sem exigência limpa a passagem", 8, true, QStringLiteral("42"), QVariant()},
        {"pesquisa cancelada mantém a passagem", 1, true, QString(), 41},
        {"passagem escolhida na pesquisa", 1, true, QStringLiteral("42"), 42},
        {"ND oculta mantém a passagem sem perguntar", 1, false, QStringLiteral("42"), 41},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        usaConjunto(caso.modelo);
        // Set again for each case, because the case before may have cleared the field or replaced
        // it with 42.
        defineCampo("EXT_COD_PASS", 41);
        QStringList filtros;
        TelaServicoND tela;
        if (caso.comPesquisa) {
            tela.pesquisaPassagem = PesquisaPassagemAerea;
            // The real lookup: it opens on the note's ticket; the clerk searches the other
            // ticket and takes it, or cancels.
            hook.answerDialog(QStringLiteral("TFPesqSimplesPasssagem"), [&](QWidget& dialogo) {
                // Casting to a reference throws if another kind of dialog opens, so the test
                // cannot go on with the wrong window. The filters are copied before anything is
                // typed, to show what the dialog opened with.
                auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
                filtros = {pesquisa.Edt(1)->text(), pesquisa.Edt(2)->text()};
                if (caso.escolha.isEmpty()) {
                    korv::ui::user::click(pesquisa.btnFechar);
                } else {
                    // The field already holds 9570001, the number of the current ticket, so it is
                    // emptied before the other number is typed.
                    korv::ui::user::clearText(pesquisa.Edt(2));
                    korv::ui::user::typeText(pesquisa.Edt(2), QStringLiteral("9570002"), false);
                    korv::ui::user::click(pesquisa.BotaoPesquisa);
                    korv::ui::user::click(pesquisa.btnConfirma);
                }
                // Hands back the dialog's own result, so the button clicked decides between
                // confirming and cancelling.
                return pesquisa.result();
            });
        }
        verifica(tela);
        // The answer captures filtros and caso by reference, so it must not outlive this pass of
        // the loop.
        hook.clear();
        EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_COD_PASS")).value(), caso.esperado);
        // The filters are filled only where the search opens. With set 8 no ticket is asked, and
        // without the callback there is no dialog, so the list stays empty.
        if (caso.comPesquisa && caso.modelo == 1) {
            EXPECT_EQ(filtros, (QStringList{QStringLiteral("CAN"), QStringLiteral("9570001")}));
        }
    }
}

// Code 77 is not one of the tickets inserted by SetUp (41 and 42). The lookup returns an empty
// airline and also clears the field in the dataset it was given, so the note does not keep a code
// that leads nowhere.
TEST_F(PassagemEmergenciaNDTest, PassagemInexistenteELimpaNaBusca)
{
    defineCampo("EXT_COD_PASS", 77);
    const PassagemAereaND passagem = BuscaPassagemAerea(main(), 77, cab());
    EXPECT_TRUE(passagem.cia.isEmpty());
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_COD_PASS")).isNull());
}

TEST_F(PassagemEmergenciaNDTest, EmergenciaDaExpressaPorTaxaDeFeriadoSalvoPreEmitida)
{
    // With the normal fee at 0 and the holiday fee at 120, an S in the first case can come only
    // from the holiday fee.
    runScript("update dbo.generalidadeitem set emergencia = 0, emergencia_fer = 120 where sig_grupocliente = 'PAD' "
              "and seq_generalidade = 1");
    struct Caso {
        const char* tipo;
        const char* preEmissao;
        int modelo;
        const char* esperado;
    };
    // Only the first case gives S: express, not pre-issued, set 1. Each of the others changes one
    // condition, namely pre-issued, air instead of express, or set 8 with both fees at zero.
    for (const Caso& caso : {Caso{"E", "N", 1, "S"}, Caso{"E", "S", 1, "N"}, Caso{"A", "N", 1, "N"},
                             Caso{"E", "N", 8, "N"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(caso.tipo, caso.preEmissao).arg(caso.modelo).toStdString());
        defineCampo("TIPO_TABELA", QLatin1String(caso.tipo));
        defineCampo("PREEMISSAO", QLatin1String(caso.preEmissao));
        // Reset for each case, otherwise the S of the first would still be there when the next
        // expects N.
        defineCampo("EMERGENCIA_CALC", QStringLiteral("N"));
        usaConjunto(caso.modelo);
        verifica();
        EXPECT_EQ(campo("EMERGENCIA_CALC"), QLatin1String(caso.esperado));
    }
}

TEST_F(PassagemEmergenciaNDTest, GeneralidadeAvulsaDaCotacao)
{
    // The check also works without a note: it returns a dataset of its own, owned by the caller.
    // Ticket 41 goes in and comes back null because SetUp left set 1 asking for no ticket.
    const std::unique_ptr<Dataset> avulsa =
        VerificaGeneralidadeAvulsa(ctx(), main(), QStringLiteral("E"), QStringLiteral("PAD"), QStringLiteral("N"),
                                   QDateTime(QDate(2026, 3, 2), QTime()), 41, 1);
    EXPECT_EQ(avulsa->fieldByName(QStringLiteral("EMERGENCIA_CALC")).asString(), QStringLiteral("S"));
    EXPECT_TRUE(avulsa->fieldByName(QStringLiteral("EXT_COD_PASS")).isNull());
    // The tariff type is not returned; it is left in the context, where the next line reads it.
    BuscaTipoTarifaGeneralidade(ctx(), main(), *avulsa);
    EXPECT_EQ(ctx().TipoTarifaGeneralidadeND, QStringLiteral("T"));
}

// --- Vehicle classes -------------------------------------------------------------------------------

class ClassificacaoVeiculoNDTest : public ExigenciaGeneralidadeBase {};

// A new note that needs classes only gets the pending flag. The callback counts its calls, so zero
// shows that the dialog was not opened even though one was available.
TEST_F(ClassificacaoVeiculoNDTest, NDNovaFicaPendenteSemAbrirODialogo)
{
    int dialogos = 0;
    TelaServicoND tela;
    tela.abreClassificacaoVeiculo = [&] { return ++dialogos; };
    verifica(tela);
    EXPECT_TRUE(ctx().ClassificacaoVeiculoPendenteND);
    EXPECT_EQ(dialogos, 0);
}

TEST_F(ClassificacaoVeiculoNDTest, NDGravadaAbreODialogoOuFicaPendenteQuandoOculta)
{
    gravadaEmEdicao();
    int dialogos = 0;
    TelaServicoND tela;
    tela.abreClassificacaoVeiculo = [&] { return ++dialogos; };
    // Set beforehand so that the false expected below proves the check cleared it, and is not just
    // the initial value.
    ctx().ClassificacaoVeiculoPendenteND = true;
    verifica(tela);
    EXPECT_EQ(dialogos, 1);
    EXPECT_FALSE(ctx().ClassificacaoVeiculoPendenteND);

    // A hidden ND never waits on the dialog: its save asks for the classes.
    verifica();
    EXPECT_TRUE(ctx().ClassificacaoVeiculoPendenteND);
}

// Either source is enough to require classes: the surcharge set, or the road model when the note
// is priced by road. Set 8 has no class fees, so in the third case the demand can come only from
// tp_class_veiculo.
TEST_F(ClassificacaoVeiculoNDTest, ExigenciaPorConjuntoOuPorModeloRodoviario)
{
    struct Caso {
        const char* nome;
        int conjunto;
        const char* tipo;
        bool modeloPorVeiculo;
        bool exige;
    };
    const Caso casos[] = {
        {"conjunto com taxas por veículo", 1, "A", false, true},
        {"conjunto sem taxas por veículo", 8, "A", false, false},
        {"tarifa rodoviária por veículo", 8, "R", true, true},
        {"tarifa rodoviária comum", 8, "R", false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The last case writes false, so the road model is left without the mark.
        runScript(QStringLiteral("update dbo.tarrodmod set tp_class_veiculo = %1 where sig_grupocliente = 'PAD' and "
                                 "sequencia = 1")
                      .arg(caso.modeloPorVeiculo ? "true" : "false"));
        usaConjunto(caso.conjunto);
        defineCampo("TIPO_TABELA", QLatin1String(caso.tipo));
        defineCampo("SIG_GRUPORODOVIARIO", QStringLiteral("PAD"));
        defineCampo("MOD_RODOVIARIO", 1);
        // A true left by an earlier case would hide a check that failed to set it.
        ctx().ClassificacaoVeiculoPendenteND = false;
        verifica();
        EXPECT_EQ(ctx().ClassificacaoVeiculoPendenteND, caso.exige);
    }
}

TEST_F(ClassificacaoVeiculoNDTest, NDGravadaGravaNaHoraComQuantidadeInvalidaUm)
{
    gravadaEmEdicao();
    Dataset& classes = *nd->QryNotaDespachoVeiculoClassificacao;
    TClassificacaoVeiculoND dialogo;
    dialogo.Prepara(main(), 1, 990002, cab(), classes);
    EXPECT_TRUE(dialogo.Opcoes().contains(QStringLiteral("VUC"))) << dialogo.Opcoes().join(',').toStdString();

    // Without a class nothing is added, even though quantity and trip are valid.
    dialogo.Adiciona(QString(), QStringLiteral("3"), QStringLiteral("1"));
    EXPECT_EQ(classes.recordCount(), 0);
    // The class is stored in capitals as VAN, the unreadable quantity x becomes 1, and the valid
    // trip 2 is kept.
    dialogo.Adiciona(QStringLiteral("van"), QStringLiteral("x"), QStringLiteral("2"));
    // Reads the table and not the dataset, which shows that the row was written without saving the
    // note.
    const auto linha = [&](const char* coluna) {
        return main().queryValue(QStringLiteral("select %1 from dbo.nota_despacho_veiculo_classificacao where "
                                                "numero_nd = 990002 and sig_veiculo_classificacao = 'VAN'")
                                     .arg(QLatin1String(coluna)));
    };
    EXPECT_EQ(linha("qtde").toInt(), 1);
    EXPECT_EQ(linha("nr_viagem").toInt(), 2);
    EXPECT_EQ(classes.recordCount(), 1);
    // A class can appear once per note; the second VAN is refused with a database error even
    // though its trip number differs.
    EXPECT_THROW(dialogo.Adiciona(QStringLiteral("VAN"), QStringLiteral("1"), QStringLiteral("1")), korv::db::DbError);

    // The comparison is on the exact text, so key order and spacing count. A single entry also
    // shows that the refused duplicate is not in the dataset.
    EXPECT_EQ(ClassificacaoVeiculoJsonND(classes),
              QStringLiteral(R"([{"nr_viagem":2,"qtde":1,"sig":"VAN"}])"));
    // Remove takes no argument, so the dataset is first placed on the row that has to go.
    classes.first();
    dialogo.Remove();
    EXPECT_EQ(classes.recordCount(), 0);
    EXPECT_TRUE(korv::db::isNullValue(linha("qtde")));
}

TEST_F(ClassificacaoVeiculoNDTest, NDNovaGuardaNoCacheComNumeroZero)
{
    // Counts the whole table, which may hold rows of other notes, so the test compares before and
    // after instead of expecting zero.
    const auto gravadas = [this] {
        return main().queryValue(QStringLiteral("select count(*) from dbo.nota_despacho_veiculo_classificacao")).toInt();
    };
    const int antes = gravadas();
    Dataset& classes = *nd->QryNotaDespachoVeiculoClassificacao;
    TClassificacaoVeiculoND dialogo;
    // Number 0 stands for a note not numbered yet, and the rows carry it in NUMERO_ND until the
    // note is saved.
    dialogo.Prepara(main(), 1, 0, cab(), classes);
    // Here the trip is the unreadable value: abc becomes 1, while quantity 2 is kept.
    dialogo.Adiciona(QStringLiteral("VUC"), QStringLiteral("2"), QStringLiteral("abc"));
    ASSERT_EQ(classes.recordCount(), 1);
    EXPECT_EQ(classes.fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 0);
    EXPECT_EQ(classes.fieldByName(QStringLiteral("QTDE")).asInteger(), 2);
    EXPECT_EQ(classes.fieldByName(QStringLiteral("NR_VIAGEM")).asInteger(), 1);
    EXPECT_EQ(gravadas(), antes) << "a new note's classes wait for its save";
    dialogo.Remove();
    EXPECT_EQ(classes.recordCount(), 0);
    // With no rows the result is an empty JSON array, not an empty string.
    EXPECT_EQ(ClassificacaoVeiculoJsonND(classes), QStringLiteral("[]"));
}

// Runs the whole path on a saved note: the check calls the callback, which opens the real dialog,
// and its add button stores TRUCK with quantity 3 directly in the table.
TEST_F(ClassificacaoVeiculoNDTest, DialogoDaNDGravadaPeloFluxoDaVerificacao)
{
    gravadaEmEdicao();
    QStringList oferecidas;
    hook.answerDialog(QStringLiteral("TFCadNotaDespachoVeiculoClassificacao"), [&](QWidget& dialogo) {
        auto* classes = dialogo.findChild<QComboBox*>(QStringLiteral("cbTpVeiculo"));
        for (int i = 0; i < classes->count(); ++i)
            oferecidas << classes->itemText(i);
        classes->setCurrentText(QStringLiteral("TRUCK"));
        dialogo.findChild<QLineEdit*>(QStringLiteral("edtQtde"))->setText(QStringLiteral("3"));
        dialogo.findChild<QToolButton*>(QStringLiteral("btnAddBanco"))->click();
        return int(QDialog::Accepted);
    });
    TelaServicoND tela;
    tela.abreClassificacaoVeiculo = [&] { return AbreClassificacaoVeiculoND(nullptr, *nd); };
    verifica(tela);
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("TRUCK"))) << oferecidas.join(',').toStdString();
    EXPECT_EQ(main().queryValue(QStringLiteral("select qtde from dbo.nota_despacho_veiculo_classificacao where "
                                               "numero_nd = 990002 and sig_veiculo_classificacao = 'TRUCK'"))
                  .toInt(),
              3);
    // An empty list shows that no dialog appeared other than the one answered above.
    EXPECT_TRUE(hook.unanswered().empty());
}

}  // namespace
