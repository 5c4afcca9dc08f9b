// The calculated state of a dispatch note: every pricing input, changed in the document or typed
// on the screen, marks the note not calculated and zeroes what the calculation produced; values
// typed by hand stay. The charge switches and the tariff-model and surcharge-model buttons.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UEstadoCalculoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// A new ND priced once: a calculated tariff, a typed escort charge, a total.
void precificaNovaND(TNotaDespacho& nd)
{
    // NovaND runs with the document's rules in force. The guard after it covers the rest of the
    // function, so these writes cannot invalidate the state being built. It ends when the function
    // returns, and whatever a test writes next sets the rules off again.
    nd.NovaND();
    TNotaDespacho::RegrasSuspensas suspensas(nd);
    korv::db::Dataset& q = *nd.Qry_NotaDespacho;
    q.fieldByName(QStringLiteral("TARIFA_VALOR")).setAsInteger(100);
    // HOTSITUATION is the charge the screen calls "Escolta". Its 7 stands for a value typed by
    // hand, against the 100, 150 and 3 that the calculation would have produced and that must fall
    // to zero.
    q.fieldByName(QStringLiteral("HOTSITUATION_VALOR")).setAsInteger(7);
    q.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setAsInteger(150);
    q.fieldByName(QStringLiteral("EXT_VALOR_ISS")).setAsInteger(3);
    // The tests look at the state from two sides, the NDCalculada member and Calculada(). Both
    // have to start true, or a later EXPECT_FALSE would pass without the rule having done
    // anything.
    nd.NDCalculada = true;
    nd.DefineCalculada(true);
}

// Reads a value as a double. Exact comparison works here because the tests write whole numbers,
// which a double holds without rounding.
double numero(TNotaDespacho& nd, const QString& campo)
{
    return nd.Qry_NotaDespacho->fieldByName(campo).asFloat();
}

// Tests of the document alone, with no screen: each one builds its own TNotaDespacho on the
// session's main() connection and writes to the dataset directly.
class EstadoCalculoNDTest : public cadtest::SessaoTest {};

// One pricing input and the value to write into it. The QVariant lets a single table mix numbers
// and texts, and its type later decides how the field is read back.
struct EntradaCaso {
    const char* campo;
    QVariant valor;
};

TEST_F(EstadoCalculoNDTest, CadaEntradaDoPrecoMarcaNaoCalculadaEZeraOCalculado)
{
    // Some inputs are themselves money fields, such as ACRESCIMO_VALOR, EMBALAGEM_VALOR and
    // SUFRAMA_VALOR. They belong in this table because the value just written must survive the
    // zeroing that it causes.
    const std::vector<EntradaCaso> casos = {
        {"COD_COLETA", 12},           {"REM_SIGLAAEREA", "GRU"},       {"DEST_SIGLAAEREA", "REC"},
        {"QUANT_TOT_VOLUME", 3},      {"QUANT_TOT_PESOTAXADO", 10},    {"QUANT_TOT_PESOREAL", 10},
        {"QUANT_TOT_PESOCUBADO", 11}, {"VALOR_TOT_NOTA_FISCAL", 500},  {"ACRESCIMO_VALOR", 5},
        {"KMRODADO_VALOR", 30},       {"EMBALAGEM_VALOR", 4},          {"SUFRAMA_VALOR", 9},
        {"REM_COD_CNPJ_CPF", "11222333000181"}, {"DEST_COD_CNPJ_CPF", "33987654000100"},
        {"TER_COD_CNPJ_CPF", "12345678909"},    {"QUANT_PECAS", 2},    {"VL_FATORCUBAGEM", 200},
        {"DEST_LOCALIZACAO", "I"},    {"REM_LOCALIZACAO", "I"},        {"CIF_FOB", "F"},
    };
    for (const EntradaCaso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        // A fresh priced note per case. Reusing one would start the second case already
        // invalidated and zeroed, and the case would prove nothing about its own field.
        TNotaDespacho nd(&main());
        precificaNovaND(nd);
        // The guard inside precificaNovaND is gone by now, so this plain field write is what
        // triggers the invalidation; no screen and no explicit call take part.
        nd.Qry_NotaDespacho->fieldByName(QLatin1String(caso.campo)).setValue(caso.valor);
        EXPECT_FALSE(nd.Calculada());
        EXPECT_FALSE(nd.NDCalculada);
        EXPECT_EQ(numero(nd, "TARIFA_VALOR"), 0.0) << "a calculated charge is zeroed";
        EXPECT_EQ(numero(nd, "VALOR_TOT_FRETE_ND"), 0.0);
        EXPECT_EQ(numero(nd, "EXT_VALOR_ISS"), 0.0);
        EXPECT_EQ(numero(nd, "HOTSITUATION_VALOR"), 7.0) << "a charge typed by hand stays";
        const korv::db::Field& escrito = nd.Qry_NotaDespacho->fieldByName(QLatin1String(caso.campo));
        // Numbers are compared as numbers and the rest as text: 12 for COD_COLETA is read back as
        // 12.0, "GRU" as a string. A digits-only document such as "11222333000181" is a text in
        // the table and takes the second branch.
        if (caso.valor.typeId() == QMetaType::Int)
            EXPECT_EQ(escrito.asFloat(), caso.valor.toDouble()) << "the input keeps what was written";
        else
            EXPECT_EQ(escrito.asString(), caso.valor.toString()) << "the input keeps what was written";
    }
}

TEST_F(EstadoCalculoNDTest, ResultadosEConsultaNaoInvalidam)
{
    TNotaDespacho nd(&main());
    precificaNovaND(nd);
    // The value of a charge the system calculates is a result.
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("TARIFA_VALOR")).setAsInteger(120);
    // TARIFA_VALOR does not invalidate here because the tariff is still a calculated charge. Once
    // TARIFA_CALC is "N" the same field holds a typed value, as the charge-switch test below
    // shows.
    EXPECT_TRUE(nd.Calculada());
    // What the calculation run writes is its result.
    nd.ExecutaCalculo = [](TNotaDespacho& documento) {
        // Both fields are inputs in the first test, where writing them marks the note not
        // calculated. Written from inside Calcular they must not, or a calculation would undo its
        // own result.
        documento.Qry_NotaDespacho->fieldByName(QStringLiteral("QUANT_TOT_PESOREAL")).setAsInteger(40);
        documento.Qry_NotaDespacho->fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(12);
    };
    nd.Calcular();
    EXPECT_TRUE(nd.Calculada());
    // The hook does not touch the tariff, so the 120 written before the run must still be there:
    // starting a calculation does not by itself zero the earlier charges.
    EXPECT_EQ(numero(nd, "TARIFA_VALOR"), 120.0);

    // A loaded ND only browsed is left alone.
    ASSERT_TRUE(nd.CarregaND(QStringLiteral("1"), QStringLiteral("1")));
    // EntradaPrecoDigitada reports typing in the named input without writing the field. On the
    // loaded note, which nobody has put into editing, the report must have no effect.
    nd.EntradaPrecoDigitada(QStringLiteral("QUANT_TOT_VOLUME"));
    EXPECT_TRUE(nd.Calculada());
}

TEST_F(EstadoCalculoNDTest, CaixaDeCobrancaZeraOValorEOValorDigitadoSobrevive)
{
    TNotaDespacho nd(&main());
    precificaNovaND(nd);
    korv::db::Dataset& q = *nd.Qry_NotaDespacho;
    q.fieldByName(QStringLiteral("ADVALOREM_VALOR")).setAsInteger(0);
    // "N" is the unticked state of the charge's switch. The change alone zeroes the 100 set by
    // precificaNovaND and invalidates the note, before any new value is typed.
    q.fieldByName(QStringLiteral("TARIFA_CALC")).setAsString(QStringLiteral("N"));
    EXPECT_EQ(numero(nd, "TARIFA_VALOR"), 0.0);
    EXPECT_FALSE(nd.Calculada());

    // Written after the switch went to "N", so this 80 belongs to the user. Setting it before the
    // switch would lose it, since the change of TARIFA_CALC zeroes the value.
    q.fieldByName(QStringLiteral("TARIFA_VALOR")).setAsInteger(80);
    {
        // The inner block limits the suspension to this one write. The 9 gets in without
        // invalidating, and the rules are back in force for the volume change that follows.
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        q.fieldByName(QStringLiteral("ADVALOREM_VALOR")).setAsInteger(9);
    }
    // One input change tests both sides: 80 stays because TARIFA_CALC is "N", while the 9 of
    // ADVALOREM, still a calculated charge, goes to zero.
    q.fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).setAsInteger(4);
    EXPECT_EQ(numero(nd, "TARIFA_VALOR"), 80.0) << "typed after unticking, it is the user's value";
    EXPECT_EQ(numero(nd, "ADVALOREM_VALOR"), 0.0) << "a ticked charge is zeroed";
}

TEST_F(EstadoCalculoNDTest, PesoComLinhasDeCubagemZeraOsTotaisDasLinhas)
{
    // The two passes differ in the taxed weight alone: it keeps its 50 when PesoTaxadoEditavel is
    // true, because the user may type it, and is zeroed with the other two when it is false.
    for (const bool taxadoEditavel : {false, true}) {
        SCOPED_TRACE(taxadoEditavel);
        TNotaDespacho nd(&main());
        precificaNovaND(nd);
        nd.PesoTaxadoEditavel = taxadoEditavel;
        {
            // The weights are pricing inputs themselves, so writing them with the rules on would
            // already set off the invalidation. Under the guard all three reach the checked call
            // at 50.
            TNotaDespacho::RegrasSuspensas suspensas(nd);
            for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_PESOTAXADO"})
                nd.Qry_NotaDespacho->fieldByName(QLatin1String(campo)).setAsInteger(50);
            // One posted row is enough for the weights to count as totals of the rows. Without
            // rows a weight is an ordinary input and is kept, as in the first test, where
            // QUANT_TOT_PESOREAL holds the 10 written to it.
            nd.Qry_Cubagem->append();
            nd.Qry_Cubagem->fieldByName(QStringLiteral("SEQUENCIA_CUBAGEM")).setAsInteger(1);
            nd.Qry_Cubagem->post();
        }
        // The trigger is a volume entry, not a weight, so what happens to the weights comes from
        // the invalidation and not from the field being typed.
        nd.EntradaPrecoDigitada(QStringLiteral("QUANT_TOT_VOLUME"));
        EXPECT_EQ(numero(nd, "QUANT_TOT_PESOREAL"), 0.0);
        EXPECT_EQ(numero(nd, "QUANT_TOT_PESOCUBADO"), 0.0);
        EXPECT_EQ(numero(nd, "QUANT_TOT_PESOTAXADO"), taxadoEditavel ? 50.0 : 0.0);
    }
}

TEST_F(EstadoCalculoNDTest, SiglaDoModeloPelaDescricao)
{
    // The code is at most the first three characters between the brackets, so "[ABCD]" gives "ABC"
    // and "[XP]" gives "XP". The answer is empty when the closing bracket is missing or comes
    // before the opening one, when nothing precedes the opening bracket, as in "[AB]", and for an
    // empty description.
    const std::vector<std::pair<QString, QString>> casos = {
        {"TARIFA ACME [ACM]", "ACM"}, {"TARIFA [XP]", "XP"},   {"TARIFA [ABCD]", "ABC"},
        {"TARIFA [ACM", ""},         {"[AB]", ""},             {"TAR ]X[ Y", ""},
        {"", ""},
    };
    for (const auto& [descricao, sigla] : casos)
        EXPECT_EQ(SiglaModeloTarifaND(descricao), sigla) << descricao.toStdString();
}

// --- Through the screen ----------------------------------------------------------------------------

class EstadoCalculoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsPesquisa();
        // The lookup's return values are cleared through a free function, so they live outside the
        // fixture; a choice left by an earlier test could otherwise be taken for the answer of
        // this one.
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        // The pointer is null when a test deleted its screen or never made one. Events queued by
        // the close are then processed while the session still exists, before the base class takes
        // it down.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Opens a new note the way the clerk does, through IncluirClick, and then gives it a priced
    // state with the rules suspended. The guard ends at the return, so the caller's clicks and
    // keys act under the rules. A second call replaces the pointer without closing the previous
    // screen, so callers delete that one first.
    TFCadNotaDespacho& novaNDPrecificada()
    {
        tela = new TFCadNotaDespacho;
        tela->IncluirClick();
        TNotaDespacho& nd = tela->Documento();
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("TARIFA_VALOR")).setAsInteger(100);
        nd.NDCalculada = true;
        nd.DefineCalculada(true);
        return *tela;
    }
    // sendEvent delivers the key at once and straight to the control, which needs no focus or
    // visible window. The event carries the text "5" as well as the key code, because Qt's edits
    // insert the text.
    void tecla(QWidget* controle)
    {
        QKeyEvent evento(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(controle, &evento);
    }
    // QPointer turns null when the screen is destroyed, whoever destroys it; that is what lets a
    // test delete the screen and TearDown still check it.
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(EstadoCalculoTelaTest, TeclaEmCadaEntradaMarcaNaoCalculada)
{
    for (const char* nome : {"DbEdt_Coleta", "DBEdt_Volume", "DbEdt_PesoTaxado", "Dbedt_PesoReal", "Dbedt_PesoCubado",
                             "DBEdt_NotaFiscal", "DBEdit10", "DBEdt_V1", "DBEdt_V9", "DBEdt_V12", "DBEdt_V13",
                             "DbEdt_ClienteRem", "DbEdt_ClienteDest", "DbEdt_ClienteTer", "DBedt_PesoFaixa",
                             "EdtFatorCub"}) {
        SCOPED_TRACE(nome);
        novaNDPrecificada();
        auto* controle = tela->findChild<QWidget*>(QLatin1String(nome));
        // ASSERT and not EXPECT: the next steps send an event to this control, which must not
        // happen with a null pointer when a name is not found.
        ASSERT_NE(controle, nullptr);
        // Checks the label before the key as well, so that the "[Não]" after it can be put down to
        // the key and not to a screen that never showed the note as calculated.
        EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
        tecla(controle);
        EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
        EXPECT_EQ(numero(tela->Documento(), "TARIFA_VALOR"), 0.0);
        // Destroys this screen before the next pass makes another; it also sets the pointer to
        // null, so TearDown has nothing left to close after the last name.
        delete tela;
    }
}

TEST_F(EstadoCalculoTelaTest, SoConsultandoATeclaNaoMudaNada)
{
    tela = new TFCadNotaDespacho;
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]")) << "the screen opens not calculated";
    // PredefineND names the note to open, and the test then delivers the posted start messages
    // itself, since no event loop is running here to do it. The ASSERT on Aberta keeps the key
    // from being tried on a screen with no note.
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());
    // DBEdt_V9 is one of the controls that invalidate a new note in the test above. The same key
    // in the same control now changes nothing, because the stored note is being browsed and not
    // edited.
    tecla(tela->findChild<QWidget*>(QStringLiteral("DBEdt_V9")));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
}

TEST_F(EstadoCalculoTelaTest, DesmarcarATarifaLiberaOValor)
{
    novaNDPrecificada();
    auto* caixa = tela->findChild<QCheckBox*>(QStringLiteral("DBCheck11"));
    auto* valor = tela->findChild<korv::ui::DBEdit*>(QStringLiteral("DBEdt_V11"));
    ASSERT_NE(caixa, nullptr);
    ASSERT_NE(valor, nullptr);
    user::click(caixa);
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("TARIFA_CALC")).asString(), QStringLiteral("N"));
    EXPECT_EQ(caixa->text(), QStringLiteral("Tarifa"));
    EXPECT_FALSE(caixa->isChecked());
    // The switch and the edit go together: while the tariff is calculated the value belongs to the
    // program, and once the box is unticked the clerk must be able to type it.
    EXPECT_FALSE(valor->isReadOnly());
    EXPECT_EQ(numero(tela->Documento(), "TARIFA_VALOR"), 0.0);
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
}

// The twelve component boxes keep their names on a new note, on a stored one and when checked
// or unchecked; the check mark alone tells whether the value is calculated.
TEST_F(EstadoCalculoTelaTest, CaixasDosComponentesGuardamSeusNomes)
{
    // The keys are the field prefixes: adding "_CALC" to one gives the field its box is compared
    // with, for instance TARIFA and TARIFA_CALC.
    const std::map<QString, QString> nomes = {
        {"TARIFA", "Tarifa"},     {"ADVALOREM", "Ad-valorem"}, {"COLETA", "Coleta"},   {"DESPACHO", "Despacho"},
        {"ENTREGA", "Entrega"},   {"EMERGENCIA", "Emerg."},    {"REDESPACHO", "Redesp."}, {"HOTSITUATION", "Escolta"},
        {"SUFRAMA", "Suframa"},   {"OUTROS", "Outros"},        {"DESCONTO", "Desconto"}, {"EMBALAGEM", "Embalagem"}};
    const auto confere = [&](const char* momento) {
        SCOPED_TRACE(momento);
        // With equal sizes, and at() throwing on a prefix the table lacks, the loop proves that
        // both sets of names are the same. A failed ASSERT leaves the lambda, not the test.
        ASSERT_EQ(tela->CaixasComponente.size(), nomes.size());
        for (const auto& [prefixo, caixa] : tela->CaixasComponente) {
            EXPECT_EQ(caixa->text(), nomes.at(prefixo)) << prefixo.toStdString();
            EXPECT_EQ(caixa->isChecked(),
                      tela->Documento().Qry_NotaDespacho->fieldByName(prefixo + QStringLiteral("_CALC")).asString() ==
                          QLatin1String("S"))
                << prefixo.toStdString();
        }
    };
    novaNDPrecificada();
    confere("Incluir");
    // Two clicks change the switches in the document, and the check runs again against the fields.
    // It does not assume which way each box starts; box and field just have to agree afterwards.
    user::click(tela->CaixasComponente.at(QStringLiteral("COLETA")));
    user::click(tela->CaixasComponente.at(QStringLiteral("REDESPACHO")));
    confere("marcadas e desmarcadas");
    delete tela;

    tela = new TFCadNotaDespacho;
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());
    confere("nota gravada");
}

TEST_F(EstadoCalculoTelaTest, CalcularVoltaHabilitadoDepoisDeUmaRecusa)
{
    novaNDPrecificada();
    tela->Documento().ExecutaCalculo = [this](TNotaDespacho&) {
        tela->Bit_Calcular->setEnabled(false);
        throw korv::db::Abort();
    };
    tela->Bit_Calcular->click();
    EXPECT_TRUE(tela->Bit_Calcular->isEnabled());
}

TEST_F(EstadoCalculoTelaTest, BotaoDeModeloFracionadoTrocaOModeloEDescartaOServico)
{
    novaNDPrecificada();
    TNotaDespacho& nd = tela->Documento();
    {
        // The service and the group are put in place with the rules suspended, so the note is
        // still calculated when the button is clicked. The service must be filled, or finding it
        // null afterwards would prove nothing.
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setAsInteger(1);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("SIG_GRUPOCORREIO")).setAsString(QStringLiteral("PAD"));
    }
    // The answer is prepared before the click because the lookup opens and closes inside it;
    // afterwards there would be no dialog left to answer.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTarifaCorreio"), QStringLiteral("1"));
    user::click(tela->Bit_Correio);
    EXPECT_EQ(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_CORREIO")).asInteger(), 1);
    EXPECT_TRUE(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull());
    EXPECT_EQ(nd.Contexto().PadraoCubagemND, QStringLiteral("167"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
    // The lookup condition is a global, not part of the screen. The button has to leave it empty,
    // or the condition would still be there for the next lookup.
    EXPECT_TRUE(CondicaoPesquisa.isEmpty());

    // Left without a choice, the lookup changes nothing of the tariff.
    nd.DefineCalculada(true);
    // The last argument makes the lookup close without a choice. The note was set to calculated
    // again just before, so the final "[Não]" shows that using the button invalidates the note
    // even when the tariff stays the same.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTarifaCorreio"), QStringLiteral("1"), true);
    user::click(tela->Bit_Correio);
    EXPECT_EQ(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_CORREIO")).asInteger(), 1);
    EXPECT_EQ(nd.Contexto().PadraoCubagemND, QStringLiteral("167"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
}

TEST_F(EstadoCalculoTelaTest, BotaoDeGeneralidadeSoOfereceConjuntosDoModo)
{
    // Two sets of the same group that differ in tipo_tarifa: 91 is "R" and 92 is "A". Whatever
    // separates them in the lookup can therefore be the type and not the group.
    runScript(
        "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem) values "
        "('PAD', 91, 'GENERALIDADE SO RODOVIARIA', 'R', 'N', 91), ('PAD', 92, 'GENERALIDADE SO AEREA', 'A', 'N', 92)");
    novaNDPrecificada();
    TNotaDespacho& nd = tela->Documento();
    {
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).setAsString(QStringLiteral("PAD"));
    }
    // Puts the note in air mode, which decides what the lookup may offer. It has to be set before
    // the click, while the list's condition is still to be built.
    nd.Contexto().Escolha.selecionado = QStringLiteral("A");
    QStringList oferecidas;
    // The function runs while the dialog is open, inside the click below. It captures the list by
    // reference, which is sound because that click returns before the test ends.
    hook.answerDialog(QStringLiteral("TFPesqSimplesGeneralidade"), [&oferecidas](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::click(pesquisa.BotaoPesquisa);
        korv::db::Dataset& lista = *pesquisa.QrySelecao;
        for (lista.first(); !lista.eof(); lista.next())
            oferecidas << lista.fieldByName(QStringLiteral("SEQUENCIA")).asString();
        // The loop has left the dataset at its end, so the cursor must go back to set 92 before
        // confirming; the confirmation takes the current row.
        lista.locate(QStringLiteral("SEQUENCIA"), 92);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Bit_Generalidade);
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("92")));
    EXPECT_FALSE(oferecidas.contains(QStringLiteral("91"))) << "an air note is not offered road-only sets";
    EXPECT_EQ(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger(), 92);
    EXPECT_EQ(nd.Contexto().TipoTarifaGeneralidadeND, QStringLiteral("A"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
}

}  // namespace
