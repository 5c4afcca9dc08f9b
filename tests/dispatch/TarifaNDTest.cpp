// The tariff step: the tariff procedure over the four kinds of client tariff (the worked examples
// of database/dispatch/PRICING.md), the step's writing into the dispatch note, and the
// postal quote screen against a local quote service.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDateTime>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCalcCorreios.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "dispatch/UCotacaoCorreios.h"
#include "dispatch/UTarifaND.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;

// Group TTT: an air route GRU-CNF with two validities, a road route with a negative band, an
// express model that prices the real weight, and a fractional route with a capital and an
// interior validity (the interior one quoted by the postal service). Group UUU has an air model
// without routes; the first demo client names TTT as its alternative group.
const char* const kTarifasTeste = R"SQL(
insert into dbo.grupocliente (sigla, descricao) values ('TTT', 'TESTE TARIFA'), ('UUU', 'TESTE SEM ROTA');
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) values
  ('TTT', 1, 'AEREO TESTE', '167'), ('UUU', 1, 'SEM ROTA', '167');
insert into tarifario.taraereaorigem values ('TTT', 1, 'GRU');
insert into tarifario.taraereadestino values ('TTT', 1, 'GRU', 'CNF');
insert into tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, exced_kilo,
  taxa_min_faixa, desc_faixa, desc_total, perc_acrescimo, desativar) values
  ('TTT', 1, 'GRU', 'CNF', '2025-01-01', 0, 0, 0, 0, null, false),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 2.00, 50.00, 10, 5, 10, false),
  ('TTT', 1, 'GRU', 'CNF', '2026-07-01', 9.99, 0, 0, 0, null, true);
insert into tarifario.taraereapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
  peso_de, peso_ate, valor, desconto, valor_fixo, tarifa_adicional) values
  ('TTT', 1, 'GRU', 'CNF', '2025-01-01', 1, 0, 1000, 1.00, 0, 'N', 0),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 1, 0, 10, 40.00, 0, 'S', 0),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 2, 11, 100, 5.00, 10, 'N', 5.00),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 3, 101, 200, 350.00, 0, 'E', 0);

insert into dbo.tarrodmod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) values ('TTT', 1, 'RODO', '300');
insert into tarifario.tarrodorigem values ('TTT', 1, 'GRU');
insert into tarifario.tarroddestino values ('TTT', 1, 'GRU', 'CNF');
insert into tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
  values ('TTT', 1, 'GRU', 'CNF', '2026-01-01');
insert into tarifario.tarrodpeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
  peso_de, peso_ate, valor, valor_fixo) values ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 1, 0, 100, -10.00, 'S');

insert into dbo.tarexpressamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem, peso_real, peso_real_inverso)
  values ('TTT', 1, 'EXPRESSA', '167', 'S', 'S');
insert into tarifario.tarexpressaorigem values ('TTT', 1, 'CNF');
insert into tarifario.tarexpressadestino values ('TTT', 1, 'CNF', 'GRU');
insert into tarifario.tarexpressavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
  values ('TTT', 1, 'CNF', 'GRU', '2026-01-01');
insert into tarifario.tarexpressapeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
  peso_de, peso_ate, valor, valor_fixo) values ('TTT', 1, 'CNF', 'GRU', '2026-01-01', 1, 0, 100, 10.00, 'N');

insert into dbo.tarcorreiomod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) values ('TTT', 1, 'FRAC', '167');
insert into tarifario.tarcorreioorigem values ('TTT', 1, 'GRU');
insert into tarifario.tarcorreiodestino values ('TTT', 1, 'GRU', 'CNF');
insert into tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao,
  advalorem, vl_sedex, calc_sedex) values
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 'C', 0.5, 7.00, false),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 'I', 0, 0, true);
insert into tarifario.tarcorreiopeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao,
  sequencia, peso_de, peso_ate, valor, valor_fixo) values
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 'C', 1, 0, 30, 2.00, 'N'),
  ('TTT', 1, 'GRU', 'CNF', '2026-01-01', 'I', 1, 0, 30, 3.00, 'N');
update dbo.cliente set sig_grupoalternativa = 'TTT' where codigo_cnpj_cpf = '11222333000181';
)SQL";

class TarifaNDTest : public cadtest::SessaoTest {
protected:
    static void SetUpTestSuite()
    {
        SessaoTest::SetUpTestSuite();
        runScript(QString::fromUtf8(kTarifasTeste));
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        ModoSilencioso = false;
        UltimaMensagemSilenciada.clear();
    }
    void TearDown() override
    {
        ModoSilencioso = false;
        SessaoTest::TearDown();
    }

    struct Pedido {
        const char* tipo;
        const char* grupo;
        const char* origem;
        const char* destino;
        const char* data;
        const char* peso;
        const char* localizacao = nullptr;
        const char* pesoReal = nullptr;
        const char* pagador = nullptr;
        const char* parcial = "0";
        const char* descontoGeneralidade = "0";
    };
    // Runs the procedure as the step does; the parameters after it are read from `stored`.
    void calcula(korv::db::StoredProc& stored, const Pedido& p)
    {
        auto& params = stored.parameters();
        params.byName("@TIPO").value = QString::fromLatin1(p.tipo);
        params.byName("@SIG_GRUPOCLIENTE").value = QString::fromLatin1(p.grupo);
        params.byName("@SEQ_MODELO").value = 1;
        params.byName("@SIG_ORIGEM").value = QString::fromLatin1(p.origem);
        params.byName("@SIG_DESTINO").value = QString::fromLatin1(p.destino);
        params.byName("@VIGENCIA").value = QDateTime(QDate::fromString(QLatin1String(p.data), Qt::ISODate), QTime(10, 0));
        params.byName("@DEST_LOCALIZACAO").value = p.localizacao ? QVariant(QString::fromLatin1(p.localizacao)) : QVariant();
        params.byName("@PESO_TAXADO").value = QVariant::fromValue(*Currency::fromSqlText(p.peso));
        params.byName("@PESO_FAIXA").value = QVariant::fromValue(*Currency::fromSqlText(p.peso));
        params.byName("@PESO_REAL").value = p.pesoReal ? QVariant::fromValue(*Currency::fromSqlText(p.pesoReal)) : QVariant();
        params.byName("@TARIFA_CALC").value = QStringLiteral("S");
        params.byName("@CGC_PAGADOR").value = p.pagador ? QVariant(QString::fromLatin1(p.pagador)) : QVariant();
        params.byName("@TOTAL_FRETE_PARCIAL").value = QVariant::fromValue(*Currency::fromSqlText(p.parcial));
        params.byName("@VL_DESCONTO_GENERALIDADE").value =
            QVariant::fromValue(*Currency::fromSqlText(p.descontoGeneralidade));
        stored.execute();
    }
    static QString moeda(korv::db::StoredProc& stored, const char* nome)
    {
        const auto& param = stored.parameters().byName(QLatin1String(nome));
        return param.isNull() ? QStringLiteral("null") : param.asCurrency().toSqlText();
    }
};

// The worked examples of the pricing rules, one row each.
TEST_F(TarifaNDTest, ExemplosDasRegrasDePreco)
{
    struct Caso {
        const char* nome;
        Pedido pedido;
        const char* tarifa;
        const char* minima;
        const char* acrescimo;
        const char* utilizada;
    };
    const Caso casos[] = {
        {"valor fixo abaixo da taxa mínima", {"A", "TTT", "GRU", "CNF", "2026-03-10", "5"}, "45.0000", "S", "4.5000", "STTT"},
        {"por quilo com desconto e adicional", {"A", "TTT", "GRU", "CNF", "2026-03-10", "20"}, "94.5000", "N", "9.4500", "STTT"},
        {"entre faixas cobra o início da seguinte", {"A", "TTT", "GRU", "CNF", "2026-03-10", "10.5"}, "54.0000", "N", "5.4000", "STTT"},
        {"faixa de excedente", {"A", "TTT", "GRU", "CNF", "2026-03-10", "150"}, "448.0000", "N", "44.8000", "STTT"},
        {"acima da última faixa", {"A", "TTT", "GRU", "CNF", "2026-03-10", "250"}, "648.0000", "N", "64.8000", "STTT"},
        {"vigência anterior pela data", {"A", "TTT", "GRU", "CNF", "2025-06-01", "20"}, "20.0000", "N", "0.0000", "STTT"},
        {"vigência desativada não vale", {"A", "TTT", "GRU", "CNF", "2026-08-01", "20"}, "94.5000", "N", "9.4500", "STTT"},
        {"valor negativo não vira positivo", {"R", "TTT", "GRU", "CNF", "2026-03-10", "20"}, "-10.0000", "N", "0.0000", "STTT"},
        {"peso real e trecho inverso", {"E", "TTT", "GRU", "CNF", "2026-03-10", "20", nullptr, "12"}, "120.0000", "N", "0.0000", "STTT"},
        {"fracionada da capital", {"C", "TTT", "GRU", "CNF", "2026-03-10", "20", "C"}, "40.0000", "N", "0.0000", "STTT"},
        {"fracionada do interior", {"C", "TTT", "GRU", "CNF", "2026-03-10", "20", "I"}, "60.0000", "N", "0.0000", "STTT"},
        {"rodoviária acima da última faixa", {"R", "TTT", "GRU", "CNF", "2026-03-10", "150"}, "-10.0000", "N", "0.0000",
         "STTT"},
        {"expressa acima da última faixa", {"E", "TTT", "GRU", "CNF", "2026-03-10", "150", nullptr, "150"}, "1000.0000",
         "N", "0.0000", "STTT"},
        {"fracionada acima da última faixa", {"C", "TTT", "GRU", "CNF", "2026-03-10", "40", "C"}, "60.0000", "N",
         "0.0000", "STTT"},
        {"tabela alternativa do pagador", {"A", "UUU", "GRU", "CNF", "2026-03-10", "20", nullptr, nullptr, "11222333000181"},
         "94.5000", "N", "9.4500", "NTTT"},
        {"trecho fora da tarifa", {"A", "UUU", "GRU", "CNF", "2026-03-10", "20"}, "null", "N", "null", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        korv::db::StoredProc stored(&main(), QStringLiteral("STORED_CALCULA_TARIFA"));
        calcula(stored, caso.pedido);
        EXPECT_EQ(moeda(stored, "@TOTAL_TARIFA"), QLatin1String(caso.tarifa));
        EXPECT_EQ(stored.parameters().byName("@RETORNA_CALCTXMINIMA").asString(), QLatin1String(caso.minima));
        EXPECT_EQ(moeda(stored, "@ACRESCIMO_VALOR"), QLatin1String(caso.acrescimo));
        EXPECT_EQ(stored.parameters().byName("@TARIFA_UTILIZADA").asString(), QLatin1String(caso.utilizada));
    }
}

TEST_F(TarifaNDTest, DescontosPesoRealEValoresDaFracionada)
{
    korv::db::StoredProc stored(&main(), QStringLiteral("STORED_CALCULA_TARIFA"));
    Pedido segundaPassada{"A", "TTT", "GRU", "CNF", "2026-03-10", "20"};
    segundaPassada.parcial = "200";
    segundaPassada.descontoGeneralidade = "3";
    calcula(stored, segundaPassada);
    EXPECT_EQ(moeda(stored, "@DESCONTO"), QStringLiteral("13.0000")) << "3 + 5% of 200";
    EXPECT_EQ(moeda(stored, "@DESC_TOTAL"), QStringLiteral("13.0000"));

    calcula(stored, {"E", "TTT", "GRU", "CNF", "2026-03-10", "20", nullptr, "12"});
    EXPECT_EQ(moeda(stored, "@PESO_TAXADO"), QStringLiteral("12.0000"));

    calcula(stored, {"C", "TTT", "GRU", "CNF", "2026-03-10", "20", "C"});
    EXPECT_EQ(moeda(stored, "@ADVALOREM_CORREIO"), QStringLiteral("0.5000"));
    EXPECT_EQ(moeda(stored, "@OUTROS"), QStringLiteral("7.0000")) << "the SEDEX value of a route not quoted";
    calcula(stored, {"C", "TTT", "GRU", "CNF", "2026-03-10", "20", "I"});
    EXPECT_EQ(moeda(stored, "@OUTROS"), QStringLiteral("0.0000"));
}

// --- The step on a dispatch note --------------------------------------------------------------

// A quote service on a local port, answering every request with `corpo` and `status`; the
// program is pointed at it through [CAMINHOS] COTACAO_CORREIOS.
struct ServicoCotacaoLocal {
    ServicoCotacaoLocal()
    {
        servidor.Get("/wscc/", [this](const httplib::Request& pedido, httplib::Response& resposta) {
            consulta = pedido.target;
            resposta.set_content(corpo, "text/html");
            resposta.status = status;
        });
        porta = servidor.bind_to_any_port("127.0.0.1");
        escuta = std::thread([this] { servidor.listen_after_bind(); });
        while (!servidor.is_running())
            std::this_thread::yield();
        GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("COTACAO_CORREIOS"),
                 QStringLiteral("http://127.0.0.1:%1/wscc/").arg(porta));
    }
    ~ServicoCotacaoLocal()
    {
        servidor.stop();
        escuta.join();
    }

    httplib::Server servidor;
    std::thread escuta;
    int porta = 0;
    std::string corpo = "25,50";
    int status = 200;
    std::string consulta;
};

class TarifaNDPassoTest : public TarifaNDTest {
protected:
    void SetUp() override
    {
        TarifaNDTest::SetUp();
        nota = std::make_unique<TNotaDespacho>(&main());
        nota->NovaND();
        // The step runs inside the calculation run, where what it writes is a result, not a
        // change of a pricing input that marks the ND not calculated.
        calculando = std::make_unique<TNotaDespacho::RegrasSuspensas>(*nota);
        auto& nd = *nota->Qry_NotaDespacho;
        define("TIPO_TABELA", "A");
        define("SIG_GRUPOAEREA", "TTT");
        nd.fieldByName("MOD_AEREA").setAsInteger(1);
        define("REM_SIGLAAEREA", "GRU");
        define("DEST_SIGLAAEREA", "CNF");
        define("SIG_GRUPOCORREIO", "TTT");
        nd.fieldByName("MOD_CORREIO").setAsInteger(1);
        nd.fieldByName("QUANT_TOT_PESOTAXADO").setAsCurrency(Currency(20));
        nd.fieldByName("QUANT_TOT_PESOFAIXA").setAsCurrency(Currency(20));
        nd.fieldByName("VALOR_TOT_NOTA_FISCAL").setAsCurrency(Currency(1000));
        define("REM_CEP", "01001000");
        define("DEST_CEP", "30110000");
        opcoes.emissao = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
        opcoes.reabilitaCalcular = [this] { ++reabilitado; };
    }
    void define(const char* campo, const char* valor)
    {
        nota->Qry_NotaDespacho->fieldByName(QLatin1String(campo)).setAsString(QString::fromUtf8(valor));
    }
    QString moedaND(const char* campo)
    {
        return nota->Qry_NotaDespacho->fieldByName(QLatin1String(campo)).asCurrency().toSqlText();
    }
    // Runs the step; false when it stopped the run.
    bool passo()
    {
        try {
            CalculaTarifaND(*nota, opcoes);
            return true;
        } catch (const korv::db::Abort&) {
            return false;
        }
    }

    std::unique_ptr<TNotaDespacho> nota;
    std::unique_ptr<TNotaDespacho::RegrasSuspensas> calculando;
    OpcoesTarifaND opcoes;
    int reabilitado = 0;
};

TEST_F(TarifaNDPassoTest, CadaPassadaCalculaSemSomarAAnterior)
{
    nota->Qry_NotaDespacho->fieldByName("ACRESCIMO_VALOR").setAsCurrency(Currency(7));  // from the surcharges
    ASSERT_TRUE(passo());
    EXPECT_EQ(moedaND("TARIFA_VALOR"), QStringLiteral("94.5000"));
    EXPECT_EQ(moedaND("ACRESCIMO_VALOR"), QStringLiteral("16.4500"));
    opcoes.totalFreteParcial = Currency(200);
    ASSERT_TRUE(passo());
    EXPECT_EQ(moedaND("ACRESCIMO_VALOR"), QStringLiteral("16.4500")) << "the second pass replaced its share";
    EXPECT_EQ(nota->Contexto().DescontoTotalND.toSqlText(), QStringLiteral("10.0000"));
    EXPECT_EQ(moedaND("DESCONTO_VALOR"), QStringLiteral("10.0000"));
    EXPECT_FALSE(nota->Contexto().CalculoEmAndamentoND);

    // The surcharges step of the next run writes the component afresh (and forgets the share).
    const auto surcharges = [this](const char* valor) {
        nota->Qry_NotaDespacho->fieldByName("ACRESCIMO_VALOR").setAsCurrency(*Currency::fromSqlText(valor));
        EsqueceParcelasTarifaND(nota->Contexto(), ParcelasND::Acrescimo);
    };
    surcharges("2");
    ASSERT_TRUE(passo());
    EXPECT_EQ(moedaND("ACRESCIMO_VALOR"), QStringLiteral("11.4500")) << "a value written afresh is the new base";
    // A fresh value equal to what the last pass left is a new base like any other.
    surcharges("11.45");
    ASSERT_TRUE(passo());
    EXPECT_EQ(moedaND("ACRESCIMO_VALOR"), QStringLiteral("20.9000"));
}

TEST_F(TarifaNDPassoTest, ParadasDoPasso)
{
    korv::ui::ScopedDialogHook hook;
    nota->Qry_NotaDespacho->fieldByName("MOD_AEREA").clear();
    EXPECT_FALSE(passo());
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Informe o Modelo da Tarifa!"));

    nota->Qry_NotaDespacho->fieldByName("MOD_AEREA").setAsInteger(1);
    define("DEST_SIGLAAEREA", "GIG");
    EXPECT_FALSE(passo());
    EXPECT_EQ(hook.messages().value(1), QStringLiteral("Trecho não localizado na Tarifa!"));

    ModoSilencioso = true;
    EXPECT_FALSE(passo());
    EXPECT_TRUE(UltimaMensagemSilenciada.startsWith(QStringLiteral("Trecho não localizado na Tarifa! ND: 1 ")));
    EXPECT_EQ(hook.messages().size(), 2) << "a batch run shows nothing";
    EXPECT_EQ(reabilitado, 3);
}

TEST_F(TarifaNDPassoTest, TabelaAlternativaETerceiroNaoRedirecionado)
{
    korv::ui::ScopedDialogHook hook;
    define("SIG_GRUPOAEREA", "UUU");
    define("CIF_FOB", "C");
    define("REM_COD_CNPJ_CPF", "11222333000181");
    const ResultadoTarifaND resultado = CalculaTarifaND(*nota, opcoes);
    EXPECT_TRUE(resultado.tabelaAlternativa);
    EXPECT_EQ(nota->Qry_NotaDespacho->fieldByName("SIG_GRUPOAEREA").asString(), QStringLiteral("TTT"));
    EXPECT_EQ(hook.messages().value(0),
              QStringLiteral("Trecho não localizado na Tarifa. Tabela alternativa utilizada para cálculo."));

    // A third-party payer is not redirected to the sender, whose alternative group would price it.
    define("SIG_GRUPOAEREA", "UUU");
    define("CIF_FOB", "T");
    define("TER_COD_CNPJ_CPF", "99999999000199");
    nota->Contexto().FobDirigidoND = QStringLiteral("S");
    EXPECT_FALSE(passo());
}

// The postal quote of an interior destination comes from the quote screen the program installs,
// asking the local quote service with the note's postal codes, weight and declared value.
TEST_F(TarifaNDPassoTest, CotacaoDosCorreiosSomaAOutrosEFaltaDelaParaOCalculo)
{
    ServicoCotacaoLocal servico;
    servico.corpo = "31,70";
    RegistraFormsDespacho();
    define("TIPO_TABELA", "C");
    define("DEST_LOCALIZACAO", "I");
    define("OUTROS_CALC", "S");
    nota->Qry_NotaDespacho->fieldByName("QUANT_TOT_PESOTAXADO").setAsCurrency(*Currency::fromSqlText("19.5"));
    int telas = 0;
    const auto respondeTela = [&] {
        hook.answerDialog(QStringLiteral("FCalcCorreios"), [&telas](QWidget& janela) {
            ++telas;
            korv::ui::user::click(static_cast<TFCalcCorreios&>(janela).Bit_Calcular);
            korv::ui::user::click(&janela, QStringLiteral("Sair"));
            return 0;
        });
    };
    respondeTela();
    ASSERT_TRUE(passo());
    EXPECT_EQ(telas, 1);
    for (const char* chave : {"ceporigem=01001000", "cepdestino=30110000", "peso=20", "vlDeclarado=1000%2C00"})
        EXPECT_NE(servico.consulta.find(chave), std::string::npos) << chave << " in " << servico.consulta;
    EXPECT_EQ(moedaND("OUTROS_VALOR"), QStringLiteral("31.7000"));
    respondeTela();
    ASSERT_TRUE(passo());
    EXPECT_EQ(moedaND("OUTROS_VALOR"), QStringLiteral("31.7000")) << "a second pass does not add the quote twice";

    // The service answers no freight: the screen says so and the run stops (never freight 0).
    servico.corpo = "Erro: CEP de destino inválido";
    respondeTela();
    EXPECT_FALSE(passo());
    EXPECT_EQ(telas, 3);

    ModoSilencioso = true;
    EXPECT_FALSE(passo());
    EXPECT_EQ(telas, 3) << "a batch run never opens the quote screen";
    EXPECT_TRUE(UltimaMensagemSilenciada.contains(QStringLiteral("Correios")));
}

// --- The quote screen against a local service --------------------------------------------------

class CalcCorreiosTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        servico = std::make_unique<ServicoCotacaoLocal>();
        tela = new TFCalcCorreios;
        tela->txtceporigem->setText(QStringLiteral("01001000"));
        tela->txtcepdestino->setText(QStringLiteral("30110000"));
        tela->txtPeso->setText(QStringLiteral("3"));
        tela->txtValorDeclarado->setText(QStringLiteral("150,00"));
    }
    void TearDown() override
    {
        delete tela;
        servico.reset();
        SessaoTest::TearDown();
    }

    std::unique_ptr<ServicoCotacaoLocal> servico;
    TFCalcCorreios* tela = nullptr;
};

TEST_F(CalcCorreiosTest, PedidoNaOrdemDoServicoEValorDevolvido)
{
    tela->cbServico->setCurrentText(QStringLiteral("SEDEX 10"));
    tela->cbAvisoRecebimento->setCurrentText(QStringLiteral("Sim"));
    tela->Bit_CalcularClick();
    EXPECT_EQ(servico->consulta, "/wscc/?servico=40215&ceporigem=01001000&cepdestino=30110000&peso=3&maopropria=N"
                        "&avisarecebimento=S&vlDeclarado=150%2C00");
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("25,50"));
    EXPECT_EQ(tela->txtValorFrete->text(), QStringLiteral("25,50"));
    ASSERT_TRUE(tela->ValorFrete());
    EXPECT_EQ(tela->ValorFrete()->toSqlText(), QStringLiteral("25.5000"));
}

TEST_F(CalcCorreiosTest, RespostasQueNaoSaoFreteSaoErro)
{
    struct Caso {
        std::string corpo;
        int status;
    };
    for (const Caso& caso : {Caso{"Erro: CEP de destino inválido", 200}, Caso{"0", 200}, Caso{"", 200},
                             Caso{"25,50", 500}}) {
        SCOPED_TRACE(caso.corpo);
        korv::ui::ScopedDialogHook hook;
        servico->corpo = caso.corpo;
        servico->status = caso.status;
        RetornoPesquisa1 = QStringLiteral("velho");
        tela->Bit_CalcularClick();
        EXPECT_TRUE(RetornoPesquisa1.isEmpty());
        EXPECT_FALSE(tela->ValorFrete());
        ASSERT_EQ(hook.shown().size(), 1u);
        EXPECT_EQ(hook.shown()[0].icon, QMessageBox::Critical);
    }
}

TEST_F(CalcCorreiosTest, ParametrosInvalidosNaoChegamAoServico)
{
    for (const char* peso : {"2,5", "", "0"}) {
        korv::ui::ScopedDialogHook hook;
        tela->txtPeso->setText(QString::fromLatin1(peso));
        tela->Bit_CalcularClick();
        EXPECT_EQ(hook.messages().value(0), QStringLiteral("Parâmetros inválidos!")) << peso;
    }
    EXPECT_TRUE(servico->consulta.empty());
}

TEST_F(CalcCorreiosTest, ServicoForaDoArETempoEsgotadoSaoErroClaro)
{
    servico->servidor.stop();
    korv::ui::ScopedDialogHook hook;
    tela->Bit_CalcularClick();
    EXPECT_FALSE(tela->ValorFrete());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages()[0].startsWith(QStringLiteral("Falha na requisição a 127.0.0.1"))) << hook.messages()[0].toStdString();
}

TEST(CotacaoCorreios, CodigosDeServicoELeituraDoValor)
{
    EXPECT_EQ(CodigoServicoCorreios("SEDEX"), "40010");
    EXPECT_EQ(CodigoServicoCorreios("SEDEX Hoje"), "40290");
    EXPECT_EQ(CodigoServicoCorreios("SEDEX a Cobrar"), "40045");
    EXPECT_TRUE(CodigoServicoCorreios("PAC").isEmpty());
    EXPECT_EQ(LeValorCotacaoCorreios("1.234,56")->toSqlText(), "1234.5600");
    EXPECT_EQ(LeValorCotacaoCorreios(" 25.5 ")->toSqlText(), "25.5000");
    EXPECT_FALSE(LeValorCotacaoCorreios("-3,00"));
    EXPECT_FALSE(LeValorCotacaoCorreios("25,50 reais"));
}

}  // namespace
