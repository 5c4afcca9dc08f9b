// The NF and cubage rows of a dispatch note over its document model: the checks and defaults
// of a row, the repeated-NF warning and its justification, the cubage taken over from the
// warehouse check-in and the NF-e files, and the reservation that holds it for one note.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UNotasFiscaisND.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/dispatch/PassoCalculoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;

// Exercises the row rules without a screen: the tests write fields into a note's datasets and call
// the column-exit functions that a grid would call. Leaving a column is what triggers defaults,
// the repeated-NF lookup and the cubage import, while append, field changes and post trigger the
// datasets' own checks and recalculation. Both kinds of rows feed back into the header, where they
// reset totals and the calculated state. Imported cubage is marked in the database with the note's
// reservation number, so the reservation tests read the tables as well as the note. A note must be
// destroyed before its session, since its destruction releases what it holds.
const QString kRemetente = QStringLiteral("11222333000181");
const QString kChaveNFe = QStringLiteral("35240311222333000181550010000012341000012345");

// Common ground for the fixtures below: one open note in nd, room for a second in outra, and
// helpers that prepare warehouse cubage and read back who holds it.
class LinhasNDBase : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Tests share one database, so cubage, reservations and received NFs left by an earlier
        // test would be imported or counted here. A series left on the client would overwrite the
        // one a row is given.
        runScript(QStringLiteral("delete from dbo.operacao_cubagem; delete from nfe.tbdimportanfecub; "
                                 "delete from dbo.nota_despacho_cel; delete from dbo.operacaonotafiscal; "
                                 "update dbo.cliente set serie_nf = null;"));
        ModoSilencioso = false;
        nd = novaNota();
    }
    void TearDown() override
    {
        // Destroying a note releases its reservation through the database, so both notes go before
        // the base TearDown ends the session.
        nd.reset();
        outra.reset();
        // The flag is global and one test switches it on; it must not leak into the next test.
        ModoSilencioso = false;
        SessaoTest::TearDown();
    }
    // A new note from the seeded sender, paid by it.
    std::unique_ptr<TNotaDespacho> novaNota()
    {
        auto nota = std::make_unique<TNotaDespacho>(&main());
        nota->NovaND();
        nota->Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
        // With CIF_FOB at C the sender pays. The same number is the key under which received NFs,
        // warehouse cubage and repeated NFs are looked up, so it must be set before an NF is
        // typed.
        nota->Qry_NotaDespacho->fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(kRemetente);
        return nota;
    }
    Dataset& cab(TNotaDespacho& nota) { return *nota.Qry_NotaDespacho; }
    Dataset& nf(TNotaDespacho& nota) { return *nota.Qry_NotaFiscal; }
    Dataset& cub(TNotaDespacho& nota) { return *nota.Qry_Cubagem; }
    // Types an NF number into a new row and leaves the number column.
    void digitaNF(TNotaDespacho& nota, const QString& numero)
    {
        nf(nota).append();
        nf(nota).fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(numero);
        SaidaColunaNotaFiscalND(nota, QStringLiteral("NUMERO_NOTAFISCAL"));
    }
    static QString texto(const Dataset& dataset, const char* campo)
    {
        return dataset.fieldByName(QLatin1String(campo)).asString();
    }
    static Currency valor(const Dataset& dataset, const char* campo)
    {
        return dataset.fieldByName(QLatin1String(campo)).asCurrency();
    }
    // Warehouse cubage of an NF of the seeded sender: one row per weight, 10 x 10 x 10 cm.
    static void cubagemArmazem(const QString& numeroNF, std::initializer_list<int> pesos)
    {
        int sequencia = 0;
        for (int peso : pesos) {
            runScript(QStringLiteral("insert into dbo.operacao_cubagem (numero_notafiscal, codigo_cnpj_cpf, "
                                     "sequencia_cubagem, peso_real, comprimento, altura, largura, qtde_volume) "
                                     "values ('%1', '%2', %3, %4, 10, 10, 10, 1)")
                          .arg(numeroNF, kRemetente)
                          .arg(++sequencia)
                          .arg(peso));
        }
    }
    // Shows who holds each cubage row as group/note/reservation, in sequence order, with a dash
    // for null. Two rows held under reservation 7 give "-/-/7 -/-/7", a row saved with note 4321
    // of group 1 gives "1/4321/-", and a free row "-/-/-".
    static QString marcaCubagem(const QString& numeroNF)
    {
        return adminValue(QStringLiteral("select string_agg(coalesce(cod_grupoempresa::text, '-') || '/' || "
                                         "coalesce(numero_nd::text, '-') || '/' || coalesce(nr_cel::text, '-'), ' ' "
                                         "order by sequencia_cubagem) from dbo.operacao_cubagem "
                                         "where numero_notafiscal = '%1'")
                              .arg(numeroNF))
            .toString();
    }
    static int reservas() { return adminValue(QStringLiteral("select count(*) from dbo.nota_despacho_cel")).toInt(); }

    std::unique_ptr<TNotaDespacho> nd;
    // Stays empty except where a test needs two notes competing for the same cubage.
    std::unique_ptr<TNotaDespacho> outra;
};

// --- NF rows ---------------------------------------------------------------------------------------

class NotaFiscalLinhaNDTest : public LinhasNDBase {};

TEST_F(NotaFiscalLinhaNDTest, LinhaSemNumeroOuDataERecusadaESemValorEntraComZero)
{
    nf(*nd).append();
    EXPECT_EQ(texto(nf(*nd), "TP_COMPLEMENTO"), QStringLiteral("N"));
    EXPECT_EQ(nf(*nd).fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(), 1);
    nf(*nd).fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QStringLiteral("77"));
    // The number is there but the date is not. The refused post leaves the row in Insert with its
    // contents, so it can be completed and posted again below.
    EXPECT_THROW(nf(*nd).post(), korv::db::Abort);
    EXPECT_EQ(nf(*nd).state(), DatasetState::Insert);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento obrigatório dos campos em vermelho do Grid. [Nota Fiscal]"));

    nf(*nd).fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 3, 2));
    nf(*nd).post();
    // An empty value does not block the row: it is stored as zero, unlike the required date.
    EXPECT_EQ(valor(nf(*nd), "VALOR_NOTAFISCAL"), Currency());
}

TEST_F(NotaFiscalLinhaNDTest, DataDaPrimeiraLinhaEHojeEAsSeguintesTomamAUltimaDigitada)
{
    digitaNF(*nd, QStringLiteral("501"));
    EXPECT_EQ(nf(*nd).fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate::currentDate());
    nf(*nd).fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 2, 10));
    // Leaving the date column is what makes the note remember the date. Row 501 starts with today,
    // is changed to 10 February, and row 502 then starts with 10 February.
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("DATA_NOTAFISCAL"));
    nf(*nd).post();

    digitaNF(*nd, QStringLiteral("502"));
    EXPECT_EQ(nf(*nd).fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate(2026, 2, 10));
    nf(*nd).post();

    nd->NovaND();
    // The remembered date belongs to one note; carried over, it would date the first row of the
    // next one.
    EXPECT_TRUE(nd->Linhas.UltimaDataNotaFiscal.isEmpty());
}

TEST_F(NotaFiscalLinhaNDTest, SerieDoPagadorSubstituiADigitadaEmQualquerColuna)
{
    // An empty series becomes null in the client through nullif, and the typed 9 stays. With U on
    // the client, the 9 is replaced.
    for (const char* serie : {"", "U"}) {
        SCOPED_TRACE(serie);
        runScript(QStringLiteral("update dbo.cliente set serie_nf = nullif('%1', '') where codigo_cnpj_cpf = '%2'")
                      .arg(QLatin1String(serie), kRemetente));
        nf(*nd).append();
        nf(*nd).fieldByName(QStringLiteral("SERIE_NF")).setAsString(QStringLiteral("9"));
        // The value column is left, not the series column, to show that the payer's series is
        // applied whichever column is left.
        SaidaColunaNotaFiscalND(*nd, QStringLiteral("VALOR_NOTAFISCAL"));
        EXPECT_EQ(texto(nf(*nd), "SERIE_NF"), *serie ? QLatin1String(serie) : QLatin1String("9"));
        // Dropping the row lets the second pass start its own row under the other series.
        nf(*nd).cancel();
    }
}

TEST_F(NotaFiscalLinhaNDTest, EditarLinhasZeraOTotalDasNotasEDesfazOCalculo)
{
    EXPECT_TRUE(ValorTotalNotasDigitavelND(*nd));
    // Sets up a note with a typed total of 900 and a finished calculation, both of which are out
    // of date as soon as a row is edited.
    cab(*nd).fieldByName(QStringLiteral("VALOR_TOT_NOTA_FISCAL")).setAsCurrency(Currency(900));
    nd->NDCalculada = true;
    nd->DefineCalculada(true);
    digitaNF(*nd, QStringLiteral("601"));
    // The total is already zero while the row is still unposted: starting to edit is enough, not
    // only saving the row.
    EXPECT_EQ(valor(cab(*nd), "VALOR_TOT_NOTA_FISCAL"), Currency());
    EXPECT_FALSE(nd->Calculada());
    nf(*nd).post();
    // With a posted row the total has a source of its own, so it can no longer be typed.
    EXPECT_FALSE(ValorTotalNotasDigitavelND(*nd));
}

// --- Repeated NF -------------------------------------------------------------------------------------

class NotaFiscalRepetidaNDTest : public LinhasNDBase {
protected:
    // Finds the number of the ND that holds NF 1001 of the sender, so the expected messages do not
    // depend on how the seed numbers its notes. It gives 0 when there is no such note.
    int ndSemeada() const
    {
        return adminValue(QStringLiteral("select n.numero_nd from dbo.nota_despacho_notafiscal n join dbo.nota_despacho d "
                                         "using (cod_grupoempresa, numero_nd) where n.numero_notafiscal = '1001' and "
                                         "d.rem_cod_cnpj_cpf = '11222333000181'"))
            .toInt();
    }
    int justificativasPedidas = 0;
    void SetUp() override
    {
        LinhasNDBase::SetUp();
        // The suite's tests share the database: the seeded notes stand as seeded.
        runScript(QStringLiteral("update dbo.nota_despacho set status = 'L' where status = 'C'"));
        // Counts the requests instead of opening a form, so the tests can tell a warning that asks
        // for a justification from one that does not.
        nd->Linhas.AbreJustificativaNF = [this] { ++justificativasPedidas; };
    }
};

TEST_F(NotaFiscalRepetidaNDTest, NFDeOutraNDAvisaEPedeJustificativaMesmoComZerosAEsquerda)
{
    // Both spellings must find the stored 1001: the comparison ignores leading zeros.
    for (const char* numero : {"1001", "0001001"}) {
        SCOPED_TRACE(numero);
        // Otherwise the message of the first spelling could satisfy the check for the second.
        hook.clear();
        digitaNF(*nd, QLatin1String(numero));
        ASSERT_FALSE(hook.messages().isEmpty());
        EXPECT_EQ(hook.messages().last(), QStringLiteral("Atenção, esta nota fiscal consta na ND %1 Grupo Empresa 1.\n"
                                                         "Esta ação poderá acarretar duplicidade no faturamento!")
                                              .arg(ndSemeada()));
        // The unjustified row is dropped, so the next number starts in a fresh row.
        nf(*nd).cancel();
    }
    EXPECT_EQ(justificativasPedidas, 2);
}

TEST_F(NotaFiscalRepetidaNDTest, EmModoSilenciosoOAvisoGuardaONumeroDaNFSemAbrirJustificativa)
{
    ModoSilencioso = true;
    // This text is global and keeps its last value, so an earlier message has to be wiped first.
    UltimaMensagemSilenciada.clear();
    digitaNF(*nd, QStringLiteral("1002"));
    // The silent text names the NF, which the interactive one leaves out because the user has the
    // row in view.
    EXPECT_TRUE(UltimaMensagemSilenciada.startsWith(
        QStringLiteral("Atenção, a nota fiscal 1002 consta na ND %1 Grupo Empresa 1.").arg(ndSemeada())))
        << UltimaMensagemSilenciada.toStdString();
    EXPECT_EQ(justificativasPedidas, 0);
    EXPECT_TRUE(hook.shown().empty());
}

// Walks through four exemptions, undoing each before testing the next, so that only one can be the
// cause of the silence: the note itself, a justified row, load status D and a cancelled holder.
TEST_F(NotaFiscalRepetidaNDTest, SemAvisoParaAPropriaNDLinhaJustificadaDevolucaoOuNDCancelada)
{
    // The seeded note itself, checked again as the save does.
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QString::number(ndSemeada())));
    // The check works on the current NF row, so the cursor has to stand on 1001 first.
    nf(*nd).locate(QStringLiteral("NUMERO_NOTAFISCAL"), QStringLiteral("1001"));
    VerificaNotaFiscalRepetidaND(*nd, true);
    EXPECT_TRUE(hook.messages().isEmpty());

    nd->NovaND();
    cab(*nd).fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(kRemetente);
    nf(*nd).append();
    nf(*nd).fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QStringLiteral("1001"));
    // A text in NOTAS counts as a justification given already, so the repeated number is accepted
    // without a question.
    nf(*nd).fieldByName(QStringLiteral("NOTAS")).setAsString(QStringLiteral("reenvio combinado"));
    VerificaNotaFiscalRepetidaND(*nd, true);
    EXPECT_TRUE(hook.messages().isEmpty());

    // With NOTAS empty again, the load status alone has to keep the check quiet.
    nf(*nd).fieldByName(QStringLiteral("NOTAS")).clear();
    cab(*nd).fieldByName(QStringLiteral("STATUS_CARGA")).setAsString(QStringLiteral("D"));
    VerificaNotaFiscalRepetidaND(*nd, true);
    EXPECT_TRUE(hook.messages().isEmpty());

    // Back to a status that does not exempt the note, so the silence that follows comes from the
    // cancelled ND.
    cab(*nd).fieldByName(QStringLiteral("STATUS_CARGA")).setAsString(QStringLiteral("N"));
    runScript(QStringLiteral("update dbo.nota_despacho set status = 'C' where cod_grupoempresa = 1 and numero_nd = %1")
                  .arg(ndSemeada()));
    VerificaNotaFiscalRepetidaND(*nd, true);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(justificativasPedidas, 0);
}

TEST_F(NotaFiscalRepetidaNDTest, NDDeMesmoNumeroEmOutroGrupoAindaERepeticao)
{
    // Another branch's ND with this very number holds the NF: the number alone does not make it
    // this note.
    const int numero = ndSemeada();
    // Gives the seeded ND a number of its own to hold, 7070, which the new note then repeats.
    runScript(QStringLiteral("update dbo.nota_despacho_notafiscal set numero_notafiscal = '7070' "
                             "where cod_grupoempresa = 1 and numero_nd = %1 and numero_notafiscal = '1002'")
                  .arg(numero));
    // The new note gets the holder's number but group 2. A check that compared only the number
    // would take the holder for the note itself and give no warning.
    cab(*nd).fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(2);
    cab(*nd).fieldByName(QStringLiteral("NUMERO_ND")).setValue(numero);
    digitaNF(*nd, QStringLiteral("7070"));
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("consta na ND %1 Grupo Empresa 1.").arg(numero)));
}

TEST_F(NotaFiscalRepetidaNDTest, JustificativaEmBrancoMantemODialogoAberto)
{
    digitaNF(*nd, QStringLiteral("1001"));
    ASSERT_EQ(justificativasPedidas, 1);
    EXPECT_FALSE(JustificativaNotaFiscalCompletaND(*nd));
    // Spaces alone count as blank: the call returns false, shows the message and leaves the row
    // unjustified, which is what keeps the dialog open.
    EXPECT_FALSE(JustificaNotaFiscalRepetidaND(*nd, QStringLiteral("   ")));
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe a Justificativa para o Cadastro de Nota Fiscal Repetida!"));
    EXPECT_FALSE(JustificativaNotaFiscalCompletaND(*nd));
    // Returning true means that the text is in the row's NOTAS, after which the completeness check
    // lets the dialog close.
    EXPECT_TRUE(JustificaNotaFiscalRepetidaND(*nd, QStringLiteral("Reentrega cobrada à parte")));
    EXPECT_EQ(texto(nf(*nd), "NOTAS"), QStringLiteral("Reentrega cobrada à parte"));
    EXPECT_TRUE(JustificativaNotaFiscalCompletaND(*nd));

    // The row is not looked up again once it carries the justification.
    hook.clear();
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("NUMERO_NOTAFISCAL"));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(NotaFiscalRepetidaNDTest, NFRecebidaNoArmazemPreencheALinhaETrazACubagemUmaVez)
{
    // A received NF that is not on any ND: it supplies the date, value and series, and its date
    // wins over the default of today.
    runScript(QStringLiteral("insert into dbo.operacaonotafiscal (numero_notafiscal, codigo_cnpj_cpf, data_notafiscal, "
                             "valor_notafiscal, serie_nf) values ('4040', '%1', '2026-02-27', 1234.56, '2')")
                  .arg(kRemetente));
    cubagemArmazem(QStringLiteral("4040"), {3, 4, 5});
    digitaNF(*nd, QStringLiteral("4040"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nf(*nd).fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate(2026, 2, 27));
    EXPECT_EQ(valor(nf(*nd), "VALOR_NOTAFISCAL"), dispatchtest::decimal("1234.56"));
    EXPECT_EQ(texto(nf(*nd), "SERIE_NF"), QStringLiteral("2"));
    ASSERT_EQ(cub(*nd).recordCount(), 3);
    cub(*nd).first();
    // The rows must come in warehouse sequence. The distinct weights 3, 4 and 5 would show a
    // change of order or a duplicate.
    for (int peso : {3, 4, 5}) {
        EXPECT_EQ(valor(cub(*nd), "PESO_REAL"), Currency(peso));
        cub(*nd).next();
    }
    const QString reserva = QString::number(nd->Linhas.NrReservaCubagem);
    // The three rows carry one reservation number, that of the note, while group and note stay
    // null until it is saved. The single arg call fills each %1.
    EXPECT_EQ(marcaCubagem(QStringLiteral("4040")),
              QStringLiteral("-/-/%1 -/-/%1 -/-/%1").arg(reserva));
}

// --- Cubage rows -------------------------------------------------------------------------------------

class CubagemLinhaNDTest : public LinhasNDBase {
protected:
    // Posts a whole cubage row in centimetres and kilograms. The weights are worked out by the
    // dataset along the way, so the tariff kind and the cubage standard have to be set before the
    // call.
    void linha(int c, int a, int l, int volumes, const char* real)
    {
        cub(*nd).append();
        for (const auto& [campo, medida] : {std::pair{"COMPRIMENTO", c}, std::pair{"ALTURA", a},
                                            std::pair{"LARGURA", l}, std::pair{"QTDE_VOLUME", volumes}})
            cub(*nd).fieldByName(QLatin1String(campo)).setAsInteger(medida);
        cub(*nd).fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(dispatchtest::decimal(real));
        cub(*nd).post();
    }
};

TEST_F(CubagemLinhaNDTest, PesosProvisoriosDaLinhaPorTipoDeTabela)
{
    struct Caso {
        const char* tipo;
        const char* padrao;
        int c, a, l, volumes;
        const char* real;
        const char* cubado;
        const char* conta;
    };
    // Cubed weight is volume in cubic metres times volumes times the standard. 50 x 40 x 30 cm is
    // 0.06, so two volumes at 167 give 20.04, which kind A rounds to 20, while one volume under
    // kind E keeps 10.02. The counted weight is the larger of real and cubed: 300 against 250, but
    // 350 against 300. Kind A rounds halves to the even number, so 20.5 becomes 20 and 21.5
    // becomes 22.
    const Caso casos[] = {
        {"A", "167", 50, 40, 30, 2, "5", "20", "20"},
        {"R", "300", 100, 100, 100, 1, "250", "300", "300"},
        {"R", "300", 100, 100, 100, 1, "350", "300", "350"},
        {"E", "167", 50, 40, 30, 1, "2", "10.02", "10.02"},
        {"A", "167", 10, 10, 10, 1, "20.5", "0", "20"},
        {"A", "167", 10, 10, 10, 1, "21.5", "0", "22"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(caso.tipo), QLatin1String(caso.real)).toStdString());
        cab(*nd).fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(QLatin1String(caso.tipo));
        nd->Contexto().PadraoCubagemND = QLatin1String(caso.padrao);
        linha(caso.c, caso.a, caso.l, caso.volumes, caso.real);
        EXPECT_EQ(valor(cub(*nd), "TOT_PESO_CUBADO"), dispatchtest::decimal(caso.cubado));
        EXPECT_EQ(valor(cub(*nd), "TOTAL_QTDE_CUB"), dispatchtest::decimal(caso.conta));
    }
}

TEST_F(CubagemLinhaNDTest, LinhaVaziaERecusadaForaDaCotacaoEPadraoVemDaPrimeiraLinha)
{
    cub(*nd).append();
    EXPECT_THROW(cub(*nd).post(), korv::db::Abort);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Obrigatório preencher um dos campos em vermelho do Grid. [Cubagem]"));
    // The refused row is still open and now has a real weight, so it is no longer empty; the
    // negative height alone makes the second post fail.
    cub(*nd).fieldByName(QStringLiteral("ALTURA")).setAsInteger(-5);
    cub(*nd).fieldByName(QStringLiteral("PESO_REAL")).setAsInteger(1);
    EXPECT_THROW(cub(*nd).post(), korv::db::Abort);
    cub(*nd).cancel();

    // A quotation may hold a row without measures. It still gets a cubage standard, here 167.
    nd->Contexto().ModoCotacaoND = true;
    cub(*nd).append();
    cub(*nd).post();
    EXPECT_EQ(texto(cub(*nd), "PADRAO_CUBAGEM"), QStringLiteral("167"));
    nd->Contexto().ModoCotacaoND = false;

    // With no standard in the context, the first row has to supply it. One cubic metre then weighs
    // exactly the standard, 167, so the weight shows which one was used.
    nd->Contexto().PadraoCubagemND.clear();
    linha(100, 100, 100, 1, "1");
    EXPECT_EQ(nd->Contexto().PadraoCubagemND, QStringLiteral("167"));
    EXPECT_EQ(valor(cub(*nd), "TOT_PESO_CUBADO"), Currency(167));
}

TEST_F(CubagemLinhaNDTest, EditarCubagemZeraPesosDaNDEOPesoTaxadoACadaMudanca)
{
    Dataset& nota = cab(*nd);
    for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_VOLUME", "QUANT_TOT_PESOTAXADO"})
        nota.fieldByName(QLatin1String(campo)).setValue(40);
    EXPECT_TRUE(TotaisCubagemDigitaveisND(*nd));
    // Merely opening a row clears the four typed totals, before there is anything in it to sum.
    cub(*nd).append();
    for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_VOLUME", "QUANT_TOT_PESOTAXADO"})
        EXPECT_EQ(valor(nota, campo), Currency()) << campo;
    // The taxed weight is filled again to show that a field change inside an open row clears it
    // too, without leaving the column or posting.
    nota.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).setValue(12);
    cub(*nd).fieldByName(QStringLiteral("PESO_REAL")).setValue(3);
    EXPECT_EQ(valor(nota, "QUANT_TOT_PESOTAXADO"), Currency());
    cub(*nd).post();
    // A posted row takes over the totals, so they stop being typable.
    EXPECT_FALSE(TotaisCubagemDigitaveisND(*nd));
}

TEST_F(CubagemLinhaNDTest, CaixaEscolhidaTomaMedidasEPesoDoTipoDeTabela)
{
    // The box has one weight for air and one for road. By its measures it is 0.024 cubic metres,
    // about 4 kg at 167, so the 4.5 expected for air can only be the registered weight.
    runScript(QStringLiteral("insert into dbo.codcubagem (sig_grupocliente, sigla, comprim, altura, largura, peso_aereo, "
                             "peso_rodov) values ('ACM', 'CX', 40, 30, 20, 4.5, 7.2)"));
    struct Caso {
        const char* tipo;
        const char* campoGrupo;
        const char* padrao;
        const char* peso;
    };
    for (const Caso& caso : {Caso{"A", "SIG_GRUPOAEREA", "167", "4.5"}, Caso{"R", "SIG_GRUPORODOVIARIO", "300", "7.2"}}) {
        SCOPED_TRACE(caso.tipo);
        AtribuiTarifaND(nd->Contexto(), cab(*nd), QLatin1String(caso.tipo), 1, QStringLiteral("ACM"));
        // The group is looked up through the selected tariff kind, so assigning the tariff without
        // this would not be enough.
        nd->Contexto().Escolha.selecionado = QLatin1String(caso.tipo);
        ASSERT_EQ(GrupoCaixaCubagemND(*nd), QStringLiteral("ACM"));
        cub(*nd).append();
        // A count typed earlier must not survive the choice of a box; the 9 makes the reset to 0
        // visible.
        cub(*nd).fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(9);
        AplicaCaixaCubagemND(*nd, GrupoCaixaCubagemND(*nd), QStringLiteral("CX"));
        EXPECT_EQ(texto(cub(*nd), "SIG_CUBAGEM"), QStringLiteral("CX"));
        EXPECT_EQ(cub(*nd).fieldByName(QStringLiteral("COMPRIMENTO")).asInteger(), 40);
        EXPECT_EQ(cub(*nd).fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger(), 0);
        EXPECT_EQ(texto(cub(*nd), "PADRAO_CUBAGEM"), QLatin1String(caso.padrao));
        EXPECT_EQ(valor(cub(*nd), "TOT_PESO_CUBADO"), dispatchtest::decimal(caso.peso));
        // No box chosen: the row is left empty.
        AplicaCaixaCubagemND(*nd, GrupoCaixaCubagemND(*nd), QString());
        EXPECT_TRUE(cub(*nd).fieldByName(QStringLiteral("SIG_CUBAGEM")).isNull());
        EXPECT_EQ(valor(cub(*nd), "TOT_PESO_CUBADO"), Currency());
        // The emptied row could not be posted outside a quotation, so it is dropped before the
        // next kind.
        cub(*nd).cancel();
    }
}

// --- Recorded cubage and its reservation ----------------------------------------------------------

class ReservaCubagemNDTest : public LinhasNDBase {};

TEST_F(ReservaCubagemNDTest, CadaNotaReservaASuaCubagemECancelarLiberaSoADela)
{
    cubagemArmazem(QStringLiteral("8001"), {10, 11});
    cubagemArmazem(QStringLiteral("8002"), {20});
    outra = novaNota();
    digitaNF(*nd, QStringLiteral("8001"));
    digitaNF(*outra, QStringLiteral("8002"));
    EXPECT_EQ(cub(*nd).recordCount(), 2);
    EXPECT_EQ(cub(*outra).recordCount(), 1);
    // Different numbers are what keep the two notes apart: holding, releasing and confirming all
    // go by this number.
    ASSERT_NE(nd->Linhas.NrReservaCubagem, outra->Linhas.NrReservaCubagem);

    // The other note cannot take what this one holds.
    nf(*outra).post();
    // These rows are already marked by the first note, so the second imports nothing and keeps the
    // single row it got from 8002.
    digitaNF(*outra, QStringLiteral("8001"));
    EXPECT_EQ(cub(*outra).recordCount(), 1);

    const QString reservaOutra = QString::number(outra->Linhas.NrReservaCubagem);
    // Cancelling frees both rows of 8001 and sets the number to 0, meaning no reservation, while
    // the mark on 8002 stays.
    nd->CancelaND();
    EXPECT_EQ(nd->Linhas.NrReservaCubagem, 0);
    EXPECT_EQ(marcaCubagem(QStringLiteral("8001")), QStringLiteral("-/-/- -/-/-"));
    EXPECT_EQ(marcaCubagem(QStringLiteral("8002")), QStringLiteral("-/-/%1").arg(reservaOutra));

    // Saved: the cubage belongs to the saved note, and its reservation ends.
    outra->ExecutaGravacao = [](TNotaDespacho& nota) {
        nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).setValue(4321);
        nota.Qry_NotaDespacho->post();
    };
    outra->Gravar();
    EXPECT_EQ(marcaCubagem(QStringLiteral("8002")), QStringLiteral("1/4321/-"));
    EXPECT_EQ(outra->Linhas.NrReservaCubagem, 0);
    // The cancelled note's reservation row is gone, so the one left is that of the saved note.
    EXPECT_EQ(reservas(), 1);  // the confirmed one, kept with its note
}

TEST_F(ReservaCubagemNDTest, NotaFechadaSemGravarOuDeSessaoEncerradaLiberaACubagem)
{
    cubagemArmazem(QStringLiteral("8101"), {10});
    digitaNF(*nd, QStringLiteral("8101"));
    // Destroying the note without saving or cancelling must release the cubage and delete the
    // reservation row, or the NF could not be imported again.
    nd.reset();
    EXPECT_EQ(marcaCubagem(QStringLiteral("8101")), QStringLiteral("-/-/-"));
    EXPECT_EQ(reservas(), 0);

    // A reservation of a session that ended is released when the next one is made.
    runScript(QStringLiteral("insert into dbo.nota_despacho_cel (nr_cel, usuario, pid) values (900001, 'X', -1); "
                             "update dbo.operacao_cubagem set nr_cel = 900001 where numero_notafiscal = '8101'"));
    nd = novaNota();
    // Making a reservation first clears those of ended sessions. The count of 1 that follows is
    // the note's own new one, as 900001 has gone.
    ReservaCubagemND(*nd);
    EXPECT_EQ(marcaCubagem(QStringLiteral("8101")), QStringLiteral("-/-/-"));
    EXPECT_EQ(reservas(), 1);
}

TEST_F(ReservaCubagemNDTest, SoNumeroInteiroEChaveDe44CaracteresDeNotaNovaImportam)
{
    // Cubage is ready in both sources, under NF 8201 in the warehouse and under the access key in
    // the NF-e table, so an import that brings nothing was refused, not starved.
    cubagemArmazem(QStringLiteral("8201"), {10});
    runScript(QStringLiteral("insert into nfe.tbdimportanfecub (cd_danfe, sequencia, peso_real, comprimento, altura, "
                             "largura, qtde_volume) values ('%1', 1, 6, 30, 20, 10, 2), ('%1', 2, 7, 30, 20, 10, 1)")
                  .arg(kChaveNFe));
    nf(*nd).append();
    // The third character is the letter O, not a zero; a number that is not wholly digits is not
    // looked up and the import reports 0 rows.
    nf(*nd).fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QStringLiteral("82O1"));
    EXPECT_EQ(ImportaCubagemNotaFiscalND(*nd), 0);
    // One character short of the 44 of an access key, so leaving the column imports nothing.
    nf(*nd).fieldByName(QStringLiteral("CD_DANFE")).setAsString(kChaveNFe.left(43));
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("CD_DANFE"));
    EXPECT_EQ(cub(*nd).recordCount(), 0);

    nf(*nd).fieldByName(QStringLiteral("CD_DANFE")).setAsString(kChaveNFe);
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("CD_DANFE"));
    ASSERT_EQ(cub(*nd).recordCount(), 2);
    cub(*nd).first();
    // Rows taken from an NF-e carry measures and weights but no box code.
    EXPECT_TRUE(cub(*nd).fieldByName(QStringLiteral("SIG_CUBAGEM")).isNull());
    EXPECT_EQ(cub(*nd).fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger(), 2);
    // Leaving the column again brings nothing twice.
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("CD_DANFE"));
    EXPECT_EQ(cub(*nd).recordCount(), 2);

    // A note being changed (not a new one) takes no recorded cubage when its NF is left.
    nd->Acao = QStringLiteral("A");
    nf(*nd).fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QStringLiteral("8201"));
    SaidaColunaNotaFiscalND(*nd, QStringLiteral("NUMERO_NOTAFISCAL"));
    EXPECT_EQ(cub(*nd).recordCount(), 2);
}

}  // namespace
