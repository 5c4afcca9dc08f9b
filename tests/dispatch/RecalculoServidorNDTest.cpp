// The server's re-pricing of a stored dispatch note (dbo.stored_servico_calcula_nd_ext) against
// the program's own calculation run: each note is entered, calculated and saved on a hidden
// document, opened again for a change and calculated (the figures a clerk would save), then its
// stored figures are wiped and the server prices it. Both must agree on every figure.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;

const char* const kCampineira = "33987654000100";  // standard air tariff PAD 1 from VCP, services DC-0x
const char* const kAcmeBH = "11222333000262";      // a recipient without services

// Routes of the tax cases and the tariffs of the special cases:
//   - PAD 1 also from GRU to GRU (São Paulo to São Paulo), the bands of GRU-CNF;
//   - PAD 1 from VCP to CNF with a minimum of 120.00;
//   - PAD 1 limited to 100 kg with TLM 1 (a copy of PAD 1) above it;
//   - a road model PAD 2 priced per vehicle class GRU-CNF (VUC 100.00 fixed, TRUCK 3.00 a kilo);
//   - ISS 5 % in São Paulo; ICMS 12 % SP-SP and SP-MG.
const char* const kFixture = R"SQL(
insert into tarifario.taraereadestino select (jsonb_populate_record(null::tarifario.taraereadestino,
  to_jsonb(t) || '{"sig_destino": "GRU"}')).* from tarifario.taraereadestino t
 where t.sig_grupocliente = 'PAD' and t.seq_modelo = 1 and t.sig_origem = 'GRU' and t.sig_destino = 'CNF';
insert into tarifario.taraereavigencia select (jsonb_populate_record(null::tarifario.taraereavigencia,
  to_jsonb(t) || '{"sig_destino": "GRU"}')).* from tarifario.taraereavigencia t
 where t.sig_grupocliente = 'PAD' and t.seq_modelo = 1 and t.sig_origem = 'GRU' and t.sig_destino = 'CNF';
insert into tarifario.taraereapeso select (jsonb_populate_record(null::tarifario.taraereapeso,
  to_jsonb(t) || '{"sig_destino": "GRU"}')).* from tarifario.taraereapeso t
 where t.sig_grupocliente = 'PAD' and t.seq_modelo = 1 and t.sig_origem = 'GRU' and t.sig_destino = 'CNF';

insert into dbo.grupocliente (sigla, descricao) values ('TLM', 'GRUPO LIMITE') on conflict do nothing;
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem)
select 'TLM', sequencia, descricao_modelo, padrao_cubagem from dbo.taraereamod where sig_grupocliente = 'PAD' and sequencia = 1;
insert into tarifario.taraereaorigem select (jsonb_populate_record(null::tarifario.taraereaorigem,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereaorigem t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereadestino select (jsonb_populate_record(null::tarifario.taraereadestino,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereadestino t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereavigencia select (jsonb_populate_record(null::tarifario.taraereavigencia,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereavigencia t where t.sig_grupocliente = 'PAD';
insert into tarifario.taraereapeso select (jsonb_populate_record(null::tarifario.taraereapeso,
  to_jsonb(t) || '{"sig_grupocliente": "TLM"}')).* from tarifario.taraereapeso t where t.sig_grupocliente = 'PAD';
insert into dbo.tarifa_limite (tp_tarifa, sig_tarifa, mod_tarifa, kg_limite, tp_tarifa_aux, sig_tarifa_aux, mod_tarifa_aux)
values ('A', 'PAD', 1, 100, 'A', 'TLM', 1);

update tarifario.taraereavigencia set taxa_min_faixa = 120
 where sig_grupocliente = 'PAD' and seq_modelo = 1 and sig_origem = 'VCP' and sig_destino = 'CNF';

update dbo.tarrodmod set tp_class_veiculo = true where sig_grupocliente = 'PAD' and sequencia = 1;
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia, peso_de,
                                  peso_ate, valor, valor_fixo, sig_veiculo_classificacao)
values ('PAD', 1, 'GRU', 'CNF', '2026-01-01', 91, 0, 1000, 100, 'S', 'VUC'),
       ('PAD', 1, 'GRU', 'CNF', '2026-01-01', 92, 0, 1000, 3, 'N', 'TRUCK');

update dbo.cidade set idiss = (select idiss from dbo.aliquota_iss where aliquota = 5)
 where descricao = 'SÃO PAULO' and sig_estado = 'SP';
)SQL";

// The figures the run writes, compared as the document shows them.
const char* const kFigurasND[] = {"EXT_ID_SERVICO",
                                  "TIPO_TABELA",
                                  "SIG_GRUPOAEREA",
                                  "MOD_AEREA",
                                  "SIG_GRUPORODOVIARIO",
                                  "MOD_RODOVIARIO",
                                  "SIG_GRUPOGENERALIDADE",
                                  "MOD_GENERALIDADE",
                                  "REM_SIGLAAEREA",
                                  "DEST_SIGLAAEREA",
                                  "REM_LOCALIZACAO",
                                  "DEST_LOCALIZACAO",
                                  "QUANT_TOT_VOLUME",
                                  "QUANT_TOT_PESOREAL",
                                  "QUANT_TOT_PESOCUBADO",
                                  "QUANT_TOT_PESOTAXADO",
                                  "QUANT_TOT_PESOFAIXA",
                                  "VALOR_TOT_NOTA_FISCAL",
                                  "QT_TOT_NOTA_FISCAL",
                                  "KMRODADO_VALOR",
                                  "CALC_TXMINIMA",
                                  "TARIFA_VALOR",
                                  "ADVALOREM_VALOR",
                                  "COLETA_VALOR",
                                  "DESPACHO_VALOR",
                                  "ENTREGA_VALOR",
                                  "EMERGENCIA_VALOR",
                                  "REDESPACHO_VALOR",
                                  "HOTSITUATION_VALOR",
                                  "SUFRAMA_VALOR",
                                  "OUTROS_VALOR",
                                  "DESCONTO_VALOR",
                                  "EMBALAGEM_VALOR",
                                  "ACRESCIMO_VALOR",
                                  "VALOR_TOT_FRETE_ND",
                                  "DECLARACAO",
                                  "OUTROS",
                                  "EXT_VALOR_ISS",
                                  "EXT_COD_FISCAL",
                                  "EXT_ALIQ_ICMS",
                                  "EXT_BASE_CALCULO",
                                  "EXT_VALOR_ICMS",
                                  "PREEMISSAO"};

using FigurasND = std::map<std::string, std::string>;

// Reads the figures as display text, with a null shown as "(nulo)" so that it differs from an
// empty text or a zero. Trimming keeps padding blanks from counting as a difference. The extra
// "total" entry holds the freight as the raw integer of the currency type, for exact comparison;
// it is not in kFigurasND, so loops over that list pass it by.
FigurasND figuras(const Dataset& nd)
{
    FigurasND lidas;
    for (const char* campo : kFigurasND) {
        const korv::db::Field& f = nd.fieldByName(QLatin1String(campo));
        lidas[campo] = f.isNull() ? std::string("(nulo)") : f.asString().trimmed().toStdString();
    }
    lidas["total"] = std::to_string(nd.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asCurrency().raw());
    return lidas;
}

// A note of the table: what it is, and how its inputs are typed on a new hidden document.
struct NotaDoCaso {
    const char* nome;
    // Run by gravaNova between opening the new document and calculating it. It only fills in
    // datasets and leaves calculating and saving to the caller.
    std::function<void(TNotaDespacho&)> preenche;
    const char* total;         // the total freight the change gives; null: only compared
    // Every charge the note priced to (its declaration), its taxes and its taxed weight: what
    // reworking the pricing functions must leave as it is.
    const char* precos;
    FigurasND esperadas = {};  // figures the case is about, as the document shows them
};

// Builds the line that the cases store in their precos field. The declaration writes its amounts
// with a decimal point, while the taxes and the weight come from the fields with a comma, as in
// "TOTAL 240.00 | ICMS 28,8 | ISS 0 | KG 40". at() throws if one of these names is taken out of
// kFigurasND.
std::string precos(const FigurasND& lidas)
{
    return lidas.at("DECLARACAO") + " | ICMS " + lidas.at("EXT_VALOR_ICMS") + " | ISS " + lidas.at("EXT_VALOR_ISS") +
           " | KG " + lidas.at("QUANT_TOT_PESOTAXADO");
}

// Takes a note through three separate documents, so that only the database links the steps.
// gravaNova saves it and returns its number, calculaNoPrograma calculates it and cancels the
// change, and calculaNoServidor lets the database function price it. calculaNoServidor must come
// last, because it overwrites the stored figures that the program's run starts from. Notes are
// looked up in group 1.
class RecalculoServidorNDTest : public cadtest::SessaoTest {
protected:
    // This static hides the base's own, so the base has to be called explicitly, and first, before
    // the script copies tariff rows. The script belongs here and not in SetUp because a second run
    // would insert the same copies again.
    static void SetUpTestSuite()
    {
        cadtest::SessaoTest::SetUpTestSuite();
        runScript(QString::fromUtf8(kFixture));
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Both are globals, set before each test so that a value left by an earlier one does not
        // reach the calculation.
        SetorUsuario = QStringLiteral("OP");
        ModoDebug = false;
    }

    qint64 idServico(const char* codigo)
    {
        return valor(QStringLiteral("select id_servico from dbo.servico where cd_servico = :c"),
                     {QLatin1String(codigo)})
            .toLongLong();
    }

    // Collects what the run had to say, whether it was shown in a dialog or kept silently, so that
    // a failure report gives the reason for an abort.
    static QString mensagens(const korv::ui::ScopedDialogHook& hook)
    {
        return hook.messages().join(QStringLiteral(" | ")) + QStringLiteral(" | ") + UltimaMensagemSilenciada;
    }

    // Calcular; a run stopped by the switch to the weight limit's tariff is run again, as the
    // clerk does.
    static void calculaAteOFim(TNotaDespacho& nota)
    {
        try {
            nota.Calcular();
        } catch (const korv::db::Abort&) {
            // Only the first abort is absorbed. If the second run stops as well, the exception
            // goes on to the caller, which reports it as a failure.
            nota.Calcular();
        }
    }

    // Enters, calculates and saves the note; its number (0 when refused).
    int gravaNova(const NotaDoCaso& caso)
    {
        // The document lives only as long as this call, so the later steps see nothing but what
        // Gravar stored.
        TNotaDespacho nota(&main());
        IncluiND(nota);
        caso.preenche(nota);
        try {
            calculaAteOFim(nota);
            nota.Gravar();
        } catch (const korv::db::Abort&) {
            ADD_FAILURE() << "entered: " << mensagens(hook).toStdString();
            // Note numbers start at 1, so 0 can stand for a refusal. The tests assert a number
            // above 0 before they go on.
            return 0;
        }
        return nota.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    }

    // The stored note opened for a change and calculated: the figures the program gives.
    FigurasND calculaNoPrograma(int numero)
    {
        TNotaDespacho nota(&main());
        // Loads by group and number, both given as text.
        EXPECT_TRUE(nota.CarregaND(QStringLiteral("1"), QString::number(numero)));
        nota.AlteraND();
        try {
            calculaAteOFim(nota);
        } catch (const korv::db::Abort&) {
            // The failure is recorded but the figures are still returned, so the comparisons that
            // follow show how far the run got.
            ADD_FAILURE() << "changed: " << mensagens(hook).toStdString();
        }
        // The figures are read before the change is cancelled. Cancelling leaves the stored note
        // as gravaNova saved it, so the server starts from the same inputs as the program did.
        const FigurasND lidas = figuras(*nota.Qry_NotaDespacho);
        nota.CancelaND();
        return lidas;
    }

    // The stored figures wiped, the server's re-pricing, the note read back.
    FigurasND calculaNoServidor(int numero)
    {
        // With these columns null, a figure the server fails to write shows up as "(nulo)" and not
        // as the program's old value. A figure outside this list keeps its stored value until the
        // server writes it. The cubed weights of the rows are wiped too, so they must be worked
        // out again from the measures. arg() fills both places marked %1.
        runScript(
            QStringLiteral(
                "update dbo.nota_despacho set tarifa_valor = null, advalorem_valor = null, "
                "despacho_valor = null, acrescimo_valor = null, valor_tot_frete_nd = null, "
                "quant_tot_pesocubado = null, quant_tot_pesotaxado = null, quant_tot_pesofaixa = null, "
                "declaracao = null, ext_valor_iss = null, ext_valor_icms = null, ext_base_calculo = null, "
                "ext_cod_fiscal = null, ext_aliq_icms = null "
                "where cod_grupoempresa = 1 and numero_nd = %1;"
                "update dbo.nota_despacho_cubagem set tot_peso_cubado = null, total_qtde_cub = null "
                "where cod_grupoempresa = 1 and numero_nd = %1;")
                .arg(numero));
        // The function writes its results into the note's own row, so they are read by loading the
        // note afresh, without calling Calcular.
        main().execute(QStringLiteral("select dbo.stored_servico_calcula_nd_ext(1, :nd)"), {numero});
        TNotaDespacho nota(&main());
        EXPECT_TRUE(nota.CarregaND(QStringLiteral("1"), QString::number(numero)));
        return figuras(*nota.Qry_NotaDespacho);
    }
};

// The parties, places and date every case starts from: paid by the sender, emitted 02/03/2026.
void partes(TNotaDespacho& nota, const char* remetente, const char* cidadeRem, const char* siglaRem,
            const char* cidadeDest, const char* ufDest, const char* siglaDest)
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& valor) {
        nd.fieldByName(QLatin1String(campo)).setValue(valor);
    };
    define("CIF_FOB", QStringLiteral("C"));
    define("CONTEUDO", QStringLiteral("DOCUMENTOS"));
    define("EMBALAGEM", QStringLiteral("ENVELOPE"));
    // Leaving the tax ids brings names and addresses from the client register, as on the screen.
    define("REM_COD_CNPJ_CPF", QLatin1String(remetente));
    // Must follow the assignment of the tax id, since it is the id in the field that gets looked
    // up.
    SaidaRemetenteND(nota);
    define("DEST_COD_CNPJ_CPF", QLatin1String(kAcmeBH));
    SaidaDestinatarioND(nota);
    // Places are written after both exits, because the addresses brought from the register would
    // otherwise replace them. The sender's state is fixed to SP, so every case starts from a city
    // of that state.
    define("REM_CIDADE", QString::fromUtf8(cidadeRem));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("REM_SIGLAAEREA", QLatin1String(siglaRem));
    define("DEST_CIDADE", QString::fromUtf8(cidadeDest));
    define("DEST_ESTADO", QLatin1String(ufDest));
    define("DEST_SIGLAAEREA", QLatin1String(siglaDest));
    // Later than 2026-01-01, the date from which the vehicle class prices of the fixture are
    // valid.
    define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
}

void notaFiscal(TNotaDespacho& nota, const char* numero, const char* valor)
{
    Dataset& nfs = *nota.Qry_NotaFiscal;
    nfs.append();
    nfs.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QLatin1String(numero));
    // The parsed amount is dereferenced without a check, so valor must be a plain SQL number such
    // as "10000".
    nfs.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setAsCurrency(*Currency::fromSqlText(valor));
    nfs.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 3, 1));
    // Each invoice is posted before the next is appended, so a case may call this several times,
    // as the refusal test does.
    nfs.post();
}

// Cubage rows: length, height, width (cm), volumes, real kg.
void cubagem(TNotaDespacho& nota, std::initializer_list<std::array<int, 5>> linhas)
{
    Dataset& cub = *nota.Qry_Cubagem;
    for (const auto& l : linhas) {
        cub.append();
        cub.fieldByName(QStringLiteral("COMPRIMENTO")).setAsInteger(l[0]);
        cub.fieldByName(QStringLiteral("ALTURA")).setAsInteger(l[1]);
        cub.fieldByName(QStringLiteral("LARGURA")).setAsInteger(l[2]);
        cub.fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(l[3]);
        // The real weight is that of the whole row, not of one volume. The rows 12, 15 and 9 of
        // the rules' example make 36 kg, and so its 53,61 taxed kilos come from the measures.
        cub.fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(Currency(l[4]));
        cub.post();
    }
}

TEST_F(RecalculoServidorNDTest, ServidorDaAsMesmasFigurasQueOCalcularDoPrograma)
{
    const qint64 dc01 = idServico("DC-01");
    // Returns a function that sets the service, hence the double call servico(dc01)(nota). The ids
    // are captured by value, so the cases can run these functions later.
    const auto servico = [](qint64 id) {
        return [id](TNotaDespacho& nota) {
            nota.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(id);
        };
    };
    // The three rows hold 120,000 + 120,000 + 81,000 = 321,000 cubic centimetres against 36 real
    // kilos, so volume decides the taxed weight.
    const auto exemplo = [=](TNotaDespacho& nota) {
        partes(nota, kCampineira, "CAMPINAS", "VCP", "BELO HORIZONTE", "MG", "CNF");
        servico(dc01)(nota);
        notaFiscal(nota, "4711", "10000");
        cubagem(nota, {{50, 40, 30, 2, 12}, {60, 50, 40, 1, 15}, {30, 30, 30, 3, 9}});
    };
    const qint64 dc03 = idServico("DC-03");
    // From São Paulo, one NF of 10,000.00 and one 60 x 50 x 40 cm volume of 40 kg.
    const auto deSaoPaulo = [=](const char* cidade, const char* uf, const char* sigla, const char* tipo,
                                qint64 id, const char* nf) {
        return [=](TNotaDespacho& nota) {
            partes(nota, kCampineira, "SÃO PAULO", "GRU", cidade, uf, sigla);
            // Tells a plain note, "N", from a waybill, "C". On the same route to Minas Gerais and
            // the same total of 240.00, "N" carries no ICMS and "C" carries 28,80.
            nota.Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC"))
                .setAsString(QLatin1String(tipo));
            servico(id)(nota);
            notaFiscal(nota, nf, "10000");
            // Here the real 40 kg exceed what the measures give, so the taxed weight is 40 in all
            // the cases built on this function.
            cubagem(nota, {{60, 50, 40, 1, 40}});
        };
    };
    const auto porVeiculo = [=](TNotaDespacho& nota) {
        deSaoPaulo("BELO HORIZONTE", "MG", "CNF", "N", dc03, "5005")(nota);
        // Three pieces, matching the two VUC and one TRUCK entered below.
        nota.Qry_NotaDespacho->fieldByName(QStringLiteral("QUANT_PECAS")).setAsInteger(3);
        Dataset& classes = *nota.QryNotaDespachoVeiculoClassificacao;
        // Each class is priced by its own rule and multiplied by its quantity. The VUC is fixed, 2
        // x 100.00 = 200.00, and the TRUCK goes by weight, 1 x 40 kg x 3.00 = 120.00, which makes
        // the tariff of 320.00.
        for (const auto& [classe, quantidade] : {std::pair{"VUC", 2}, std::pair{"TRUCK", 1}}) {
            classes.append();
            classes.fieldByName(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"))
                .setAsString(QLatin1String(classe));
            classes.fieldByName(QStringLiteral("QTDE")).setAsInteger(quantidade);
            classes.post();
        }
    };
    // 120 kg is over the 100 kg limit of PAD 1, so the note must end on the tariff of TLM. This is
    // the switch that stops the first Calcular and makes calculaAteOFim run it again. The volume
    // is tiny, so the real weight counts.
    const auto acimaDoLimite = [=](TNotaDespacho& nota) {
        partes(nota, kCampineira, "CAMPINAS", "VCP", "BELO HORIZONTE", "MG", "CNF");
        servico(dc01)(nota);
        notaFiscal(nota, "6001", "2500");
        cubagem(nota, {{10, 10, 10, 1, 120}});
    };
    // At 2 kg the freight by weight stays under the route's minimum of 120.00, so the minimum is
    // charged and CALC_TXMINIMA turns to "S".
    const auto minimo = [=](TNotaDespacho& nota) {
        partes(nota, kCampineira, "CAMPINAS", "VCP", "BELO HORIZONTE", "MG", "CNF");
        servico(dc01)(nota);
        notaFiscal(nota, "7001", "300");
        cubagem(nota, {{10, 10, 10, 1, 2}});
    };
    // The tax figures follow from the totals. Within São Paulo, ISS is 5 % of 285.00 = 14.25, for
    // the plain note and the CTRC alike, and the CTRC's ICMS rate is 0. From São Paulo to Minas
    // Gerais the CTRC pays ICMS of 12 % on 240.00 = 28.80 and no ISS. The fiscal code is set only
    // on a CTRC: 5353 inside the state and 6353 to another.
    const NotaDoCaso casos[] = {
        {"exemplo das regras", exemplo, "323.77",
         "TARIFA 174.77 + ADVALOREM 30.00 + COLETA 45.00 + DESPACHO 12.50 + ENTREGA 45.00 + OUTROS 16.50 = TOTAL 323.77 | ICMS 0 | ISS 0 | KG 53,61"},
        {"ND de SP para SP (ISS)",
         deSaoPaulo("SÃO PAULO", "SP", "GRU", "N", dc01, "5001"),
         nullptr,
         "TARIFA 136.00 + ADVALOREM 30.00 + COLETA 45.00 + DESPACHO 12.50 + ENTREGA 45.00 + OUTROS 16.50 = TOTAL 285.00 | ICMS 0 | ISS 14,25 | KG 40",
         {{"EXT_VALOR_ISS", "14,25"}, {"EXT_COD_FISCAL", "(nulo)"}}},
        {"ND de SP para MG",
         deSaoPaulo("BELO HORIZONTE", "MG", "CNF", "N", dc01, "5002"),
         nullptr,
         "TARIFA 136.00 + ADVALOREM 15.00 + COLETA 30.00 + DESPACHO 12.50 + ENTREGA 30.00 + OUTROS 16.50 = TOTAL 240.00 | ICMS 0 | ISS 0 | KG 40",
         {{"EXT_VALOR_ISS", "0"}, {"EXT_COD_FISCAL", "(nulo)"}}},
        {"CTRC de SP para SP",
         deSaoPaulo("SÃO PAULO", "SP", "GRU", "C", dc01, "5003"),
         nullptr,
         "TARIFA 136.00 + ADVALOREM 30.00 + COLETA 45.00 + DESPACHO 12.50 + ENTREGA 45.00 + OUTROS 16.50 = TOTAL 285.00 | ICMS 0 | ISS 14,25 | KG 40",
         {{"EXT_COD_FISCAL", "5353"}, {"EXT_ALIQ_ICMS", "0"}, {"EXT_VALOR_ISS", "14,25"}}},
        {"CTRC de SP para MG",
         deSaoPaulo("BELO HORIZONTE", "MG", "CNF", "C", dc01, "5004"),
         nullptr,
         "TARIFA 136.00 + ADVALOREM 15.00 + COLETA 30.00 + DESPACHO 12.50 + ENTREGA 30.00 + OUTROS 16.50 = TOTAL 240.00 | ICMS 28,8 | ISS 0 | KG 40",
         {{"EXT_COD_FISCAL", "6353"}, {"EXT_ALIQ_ICMS", "12"}}},
        {"tarifa rodoviária por classe de veículo",
         porVeiculo,
         nullptr,
         "TARIFA 320.00 + ADVALOREM 15.00 + COLETA 30.00 + DESPACHO 12.50 + ENTREGA 30.00 + OUTROS 16.50 = TOTAL 424.00 | ICMS 0 | ISS 0 | KG 40",
         {{"TIPO_TABELA", "R"}, {"TARIFA_VALOR", "320"}}},
        {"acima do limite de peso da tarifa", acimaDoLimite, nullptr,
         "TARIFA 391.20 + ADVALOREM 7.50 + COLETA 52.00 + DESPACHO 12.50 + ENTREGA 52.00 + OUTROS 16.50 = TOTAL 531.70 | ICMS 0 | ISS 0 | KG 120",
         {{"SIG_GRUPOAEREA", "TLM"}}},
        {"frete mínimo", minimo, nullptr,
         "TARIFA 120.00 + ADVALOREM 0.90 + COLETA 45.00 + DESPACHO 12.50 + ENTREGA 25.00 + OUTROS 10.00 = TOTAL 213.40 | ICMS 0 | ISS 0 | KG 2",
         {{"CALC_TXMINIMA", "S"}, {"TARIFA_VALOR", "120"}}},
    };
    for (const NotaDoCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int numero = gravaNova(caso);
        // Without a stored note the next steps have nothing to load, so this ends the whole test
        // and not just the case.
        ASSERT_GT(numero, 0);
        const FigurasND programa = calculaNoPrograma(numero);
        // Compared as raw currency units, so the display format plays no part.
        if (caso.total)
            EXPECT_EQ(programa.at("total"), std::to_string(Currency::fromSqlText(caso.total)->raw()));
        // at() throws for a name that is not in kFigurasND, so a figure named in a case must also
        // be listed there.
        for (const auto& [campo, valor] : caso.esperadas)
            EXPECT_EQ(programa.at(campo), valor) << campo;
        // Pins the program's result to known amounts. Without it, program and server could change
        // together and still agree.
        EXPECT_EQ(precos(programa), caso.precos);
        const FigurasND servidor = calculaNoServidor(numero);
        for (const char* campo : kFigurasND)
            EXPECT_EQ(servidor.at(campo), programa.at(campo)) << campo;
    }
}

// The batch recalculation's server path: the batch writes the service and the pricing switches,
// then asks the server; the note is priced on the new service's tariff as Calcular would price it.
TEST_F(RecalculoServidorNDTest, RecalculoEmLoteComOutroServicoPrecificaPelaTarifaDele)
{
    // Only the name and the fill-in are given: gravaNova does not read total or precos, which stay
    // null.
    const int numero =
        gravaNova({"aéreo",
                   [this](TNotaDespacho& nota) {
                       partes(nota, kCampineira, "SÃO PAULO", "GRU", "BELO HORIZONTE", "MG", "CNF");
                       nota.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO"))
                           .setValue(idServico("DC-01"));
                       notaFiscal(nota, "8001", "10000");
                       cubagem(nota, {{60, 50, 40, 1, 40}});
                   },
                   nullptr});
    ASSERT_GT(numero, 0);
    // A temporary table belongs to the database session. The program's run and the server's both
    // use main(), so both see it until it is dropped at the end.
    main().execute(QStringLiteral("create temp table if not exists recalculoemlote as select 1 as campo"));
    // Written straight to the row after the note was saved on DC-01, so the stored charges still
    // belong to the air service when the new one, DC-03, is put in place.
    main().execute(
        QStringLiteral("update dbo.nota_despacho set acao_web = 'I', tag = '0', tarifa_calc = 'S', "
                       "preemissao = 'S', ext_id_servico = :servico "
                       "where cod_grupoempresa = 1 and numero_nd = :nd"),
        {idServico("DC-03"), numero});
    // The change is cancelled inside, so the row keeps the service and the switches written above
    // for the server's turn.
    const FigurasND programa = calculaNoPrograma(numero);
    // "R" shows that the road tariff of DC-03 was used although the note was entered by air.
    EXPECT_EQ(programa.at("TIPO_TABELA"), "R");
    // The row was stored with 'S', so the "N" is written by the calculation itself.
    EXPECT_EQ(programa.at("PREEMISSAO"), "N");
    const FigurasND servidor = calculaNoServidor(numero);
    for (const char* campo : kFigurasND)
        EXPECT_EQ(servidor.at(campo), programa.at(campo)) << campo;
    // Agreement alone would also hold for two empty results, so the price must be above zero.
    EXPECT_GT(std::stoll(servidor.at("total")), 0);
    main().execute(QStringLiteral("drop table recalculoemlote"));
}

// A note on a waybill whose freight agreement puts another service in place of its own is priced
// on the agreement's service (here the road DC-03 for the air DC-02), by the program and by the
// server alike.
TEST_F(RecalculoServidorNDTest, AcordoDeFreteDoAWBPoeOutroServico)
{
    // The agreement applies to a carrier group, tariff type X and no emergency, which the waybill
    // row matches. id_servico_aux holds the service the note comes with, and id_servico the one
    // that replaces it. The flag recalc_nd_confrete is set on DC-02, the service to be replaced.
    runScript(
        "insert into dbo.awb (sig_transportadora, awb, tipo_tarifa, emergencia) values ('CAR', '555', 'X', "
        "'N') "
        "on conflict do nothing;"
        "update dbo.servico set recalc_nd_confrete = true where cd_servico = 'DC-02';"
        "insert into dbo.confrete_servico (id_grupotransportadora, tp_tarifa_cia, tp_frete, tp_emergencia, "
        "id_servico_aux, id_servico) select t.id_grupotransportadora, 'X', 'C', false, "
        "(select id_servico from dbo.servico where cd_servico = 'DC-02'), "
        "(select id_servico from dbo.servico where cd_servico = 'DC-03') "
        "from dbo.transportadora t where t.sigla = 'CAR'");
    const int numero =
        gravaNova({"no AWB",
                   [this](TNotaDespacho& nota) {
                       partes(nota, kCampineira, "SÃO PAULO", "GRU", "BELO HORIZONTE", "MG", "CNF");
                       nota.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO"))
                           .setValue(idServico("DC-01"));
                       notaFiscal(nota, "8101", "10000");
                       cubagem(nota, {{60, 50, 40, 1, 40}});
                   },
                   nullptr});
    ASSERT_GT(numero, 0);
    // The note was saved on DC-01 and only now gets the waybill and DC-02. With a different
    // service at each stage, a result of DC-03 can only come from the agreement.
    runScript(
        QStringLiteral("update dbo.nota_despacho set ext_sigtransportadora_awb = 'CAR', ext_cod_awb = '555', "
                       "ext_id_servico = (select id_servico from dbo.servico where cd_servico = 'DC-02') "
                       "where cod_grupoempresa = 1 and numero_nd = %1")
            .arg(numero));
    const FigurasND programa = calculaNoPrograma(numero);
    // The replacement is written to the note's own service field, not just used for the price.
    EXPECT_EQ(programa.at("EXT_ID_SERVICO"), std::to_string(idServico("DC-03")));
    EXPECT_EQ(programa.at("TIPO_TABELA"), "R");
    const FigurasND servidor = calculaNoServidor(numero);
    for (const char* campo : kFigurasND)
        EXPECT_EQ(servidor.at(campo), programa.at(campo)) << campo;
}

// What the server refuses it refuses with the run's own message, and the stored note stays as it
// was; a cancelled note or one without a service is left alone.
TEST_F(RecalculoServidorNDTest, RecusasDeixamANotaComoEstava)
{
    const int numero =
        gravaNova({"exemplo",
                   [this](TNotaDespacho& nota) {
                       partes(nota, kCampineira, "CAMPINAS", "VCP", "BELO HORIZONTE", "MG", "CNF");
                       nota.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO"))
                           .setValue(idServico("DC-01"));
                       notaFiscal(nota, "123", "1000");
                       // The first case renames this invoice to ' 123' to repeat the one above.
                       // The leading blank must not hide the repetition, and the message quotes it
                       // as stored, hence the two blanks in "NF  123".
                       notaFiscal(nota, "456", "200");
                       cubagem(nota, {{50, 40, 30, 2, 12}});
                   },
                   nullptr});
    ASSERT_GT(numero, 0);
    // Freight and taxed weight in one text, for instance 1.0000/ followed by the weight, so a
    // single comparison covers both.
    const auto total = [&] {
        return valor(QStringLiteral("select valor_tot_frete_nd::text || '/' || quant_tot_pesotaxado::text "
                                    "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :nd"),
                     {numero})
            .toString();
    };
    const QString antes = total();
    // Gives the server's message, or an empty text when the call goes through. The exception must
    // be caught here so that the case can still undo its change.
    const auto recusa = [&]() -> QString {
        try {
            main().execute(QStringLiteral("select dbo.stored_servico_calcula_nd_ext(1, :nd)"), {numero});
        } catch (const korv::db::DbError& erro) {
            return erro.message();
        }
        return {};
    };
    struct Caso {
        const char* nome;
        const char* prepara;
        // Has to restore exactly what prepara changed, because all the cases work on the same
        // note, and the last check needs it back in its first state.
        const char* desfaz;
        const char* mensagem;  // empty: nothing refused, nothing changed
    };
    // %1: the note's number.
    const Caso casos[] = {
        {"NF repetida",
         "update dbo.nota_despacho_notafiscal set numero_notafiscal = ' 123' "
         "where numero_nd = %1 and numero_notafiscal = '456'",
         "update dbo.nota_despacho_notafiscal set numero_notafiscal = '456' "
         "where numero_nd = %1 and numero_notafiscal = ' 123'",
         "NF  123 repetida! Favor Verifique."},
        {"medida negativa", "update dbo.nota_despacho_cubagem set altura = -40 where numero_nd = %1",
         "update dbo.nota_despacho_cubagem set altura = 40 where numero_nd = %1",
         "As medidas e os volumes da cubagem devem ser positivos"},
        {"vigência pedida antes da tarifa",
         "create temp table aplicarvigencia (vigencia varchar(10), sig_grupocliente varchar(3)); "
         "insert into aplicarvigencia values ('01/06/2020', 'PAD')",
         "drop table aplicarvigencia", "Trecho não localizado na Tarifa!"},
        {"nota cancelada", "update dbo.nota_despacho set status = 'C' where numero_nd = %1",
         "update dbo.nota_despacho set status = 'L' where numero_nd = %1", ""},
        {"nota sem serviço", "update dbo.nota_despacho set ext_id_servico = null where numero_nd = %1",
         "update dbo.nota_despacho set ext_id_servico = "
         "(select id_servico from dbo.servico where cd_servico = 'DC-01') where numero_nd = %1",
         ""},
    };
    const auto executa = [&](const char* sql) {
        const QString texto = QString::fromUtf8(sql);
        // The number is filled in only where the text has a place for it, since arg() warns
        // otherwise. Statements are run one at a time, split at a semicolon followed by a blank,
        // so that pair must not occur inside a quoted value.
        for (const QString& comando :
             (texto.contains(QLatin1String("%1")) ? texto.arg(numero) : texto).split(QStringLiteral("; ")))
            main().execute(comando);
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        executa(caso.prepara);
        // A freight of 1 is no price the note could get from its tariff, so finding it afterwards
        // shows that the server wrote nothing.
        main().execute(
            QStringLiteral("update dbo.nota_despacho set valor_tot_frete_nd = 1 where cod_grupoempresa = 1 "
                           "and numero_nd = :nd"),
            {numero});
        const QString mensagem = recusa();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.mensagem))) << mensagem.toStdString();
        // Holds for the refused cases and for the two that are skipped without a message, the
        // cancelled note and the one without a service.
        EXPECT_TRUE(total().startsWith(QLatin1String("1.0000/"))) << total().toStdString();
        executa(caso.desfaz);
    }
    // With every change undone, this run must replace the 1 left by the last case and arrive at
    // the figures of the first save.
    recusa();
    EXPECT_EQ(total(), antes) << "priced again once nothing is refused";
}

// A surcharge set charging the kilometres run (2.50 a kilometre): Belo Horizonte lies 38 km from
// its airport, so the note carries 38 km at 2.50 in its other charges.
class RecalculoKmServidorNDTest : public RecalculoServidorNDTest {
protected:
    // Runs the whole base set-up before changing the surcharge, because the tests here rely on the
    // same tariffs. The price is set on the generalities PAD 1, and notes priced with that set are
    // charged by distance from then on.
    static void SetUpTestSuite()
    {
        RecalculoServidorNDTest::SetUpTestSuite();
        runScript(
            QStringLiteral("update dbo.generalidadeitem set viagem_especial = 2.5 "
                           "where sig_grupocliente = 'PAD' and seq_generalidade = 1"));
    }
};

TEST_F(RecalculoKmServidorNDTest, SobretaxaPorQuilometroRodado)
{
    const int numero =
        gravaNova({"por km",
                   [this](TNotaDespacho& nota) {
                       partes(nota, kCampineira, "CAMPINAS", "VCP", "BELO HORIZONTE", "MG", "CNF");
                       nota.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO"))
                           .setValue(idServico("DC-01"));
                       notaFiscal(nota, "9001", "10000");
                       cubagem(nota, {{50, 40, 30, 2, 12}});
                   },
                   nullptr});
    ASSERT_GT(numero, 0);
    const FigurasND programa = calculaNoPrograma(numero);
    // This field holds the distance, not an amount: 38 kilometres, which at 2.50 each come to
    // 95.00.
    EXPECT_EQ(programa.at("KMRODADO_VALOR"), "38");
    // The text for the document repeats the quantity with its unit, so it changes whenever the
    // distance does.
    EXPECT_EQ(programa.at("OUTROS"), "38pc/km");
    // The server has to find the same distance by itself, and its text for OUTROS must match to
    // the letter.
    const FigurasND servidor = calculaNoServidor(numero);
    for (const char* campo : kFigurasND)
        EXPECT_EQ(servidor.at(campo), programa.at(campo)) << campo;
}

}  // namespace
