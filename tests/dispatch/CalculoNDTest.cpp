// The calculation run of a dispatch note and its service choice: the services offered to the
// payer (none, one, several; with and without someone to ask), and a whole Calcular on a hidden
// note and on the screen, checked against the worked example of database/dispatch/PRICING.md.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UAquecimentoCalculoND.h"
#include "dispatch/UCalculoND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "dispatch/UProcedimentosCalculoND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;

const char* const kCampineira = "33987654000100";  // standard air tariff from VCP (service DC-01)
const char* const kJose = "12345678909";           // one service
const char* const kAcme = "11222333000181";        // three services
const char* const kAcmeBH = "11222333000262";      // no service

Currency moedaTexto(const char* texto)
{
    return *Currency::fromSqlText(texto);
}

// A new note paid by its sender, from the sender's city to Belo Horizonte.
void preencheNota(TNotaDespacho& nota, const char* remetente, const char* cidade, const char* sigla,
                  const char* uf = "SP")
{
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& valor) {
        nd.fieldByName(QLatin1String(campo)).setValue(valor);
    };
    define("CIF_FOB", QStringLiteral("C"));
    define("REM_COD_CNPJ_CPF", QLatin1String(remetente));
    define("REM_CIDADE", QString::fromUtf8(cidade));
    define("REM_ESTADO", QLatin1String(uf));
    define("REM_SIGLAAEREA", QLatin1String(sigla));
    define("DEST_COD_CNPJ_CPF", QLatin1String(kAcmeBH));
    define("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    define("DEST_ESTADO", QStringLiteral("MG"));
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    define("DATA_EMISSAO", QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("10000"));
}

// Presses OK on the service dialog; its result is what the dialog ends with.
int pressionaOK(QWidget& dialogo)
{
    dialogo.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    return static_cast<QDialog&>(dialogo).result();
}

// The worked example's cubage: three rows (cm and kg).
void linhasExemplo(TNotaDespacho& nota)
{
    Dataset& cub = *nota.Qry_Cubagem;
    const int linhas[3][4] = {{50, 40, 30, 2}, {60, 50, 40, 1}, {30, 30, 30, 3}};
    const char* reais[3] = {"12", "15", "9"};
    for (int i = 0; i < 3; ++i) {
        cub.append();
        for (int j = 0; j < 4; ++j)
            cub.fieldByName(QLatin1String(j == 0 ? "COMPRIMENTO" : j == 1 ? "ALTURA" : j == 2 ? "LARGURA" : "QTDE_VOLUME"))
                .setAsInteger(linhas[i][j]);
        cub.fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(moedaTexto(reais[i]));
        cub.post();
    }
}

class CalculoNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        nota = std::make_unique<TNotaDespacho>(&main());
        nota->NovaND();
    }
    Dataset& cab() { return *nota->Qry_NotaDespacho; }
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString(); }
    qint64 idServico(const char* codigo)
    {
        return main().queryValue(QStringLiteral("select id_servico from dbo.servico where cd_servico = :c"),
                                 {QLatin1String(codigo)}).toLongLong();
    }
    std::unique_ptr<TNotaDespacho> nota;
};

// --- Service choice ------------------------------------------------------------------------------

TEST_F(CalculoNDTest, EscolhaDeServicoPorQuantidadeOferecida)
{
    struct Caso {
        const char* pagador;
        const char* cidade;
        const char* sigla;
        const char* uf;
        EscolhaServicoND esperado;
        const char* servico;  // cd_servico applied, empty: none
        bool ofertado;
    };
    const Caso casos[] = {
        {kAcmeBH, "BELO HORIZONTE", "CNF", "MG", EscolhaServicoND::SemServico, "", false},
        {kJose, "RIO DE JANEIRO", "GIG", "RJ", EscolhaServicoND::Escolhida, "", true},
        // Several and nobody to ask: nothing is guessed.
        {kAcme, "SÃO PAULO", "GRU", "SP", EscolhaServicoND::Cancelada, "", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pagador);
        nota = std::make_unique<TNotaDespacho>(&main());
        nota->NovaND();
        preencheNota(*nota, caso.pagador, caso.cidade, caso.sigla, caso.uf);
        EXPECT_EQ(EscolheServicoND(*nota, true), caso.esperado);
        EXPECT_EQ(cab().fieldByName(QStringLiteral("TP_OFERTADO_SERVICO")).asBoolean(), caso.ofertado);
        if (caso.esperado == EscolhaServicoND::Escolhida)
            EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asLargeInt(),
                      main().queryValue(QStringLiteral("select id_servico from dbo.servico where cd_cnpj_cpf = :c"),
                                        {QLatin1String(caso.pagador)}).toLongLong());
        else
            EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull());
    }
}

TEST_F(CalculoNDTest, VariosServicosDialogoEscolheOuFechaSemOK)
{
    preencheNota(*nota, kAcme, "SÃO PAULO", "GRU");
    QStringList oferecidos, tiposOferecidos;
    int resposta = -1;
    nota->TelaServico.escolheServico = [&](const QStringList& servicos, const QStringList& tipos, int) {
        oferecidos = servicos;
        tiposOferecidos = tipos;
        return resposta;
    };
    // Closed without OK: no service and the tariff left empty, never the standard table.
    EXPECT_EQ(EscolheServicoND(*nota, true), EscolhaServicoND::Cancelada);
    EXPECT_EQ(oferecidos.size(), 3);
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull());

    resposta = int(tiposOferecidos.indexOf(QStringLiteral("ROD")));
    ASSERT_GE(resposta, 0);
    EXPECT_EQ(EscolheServicoND(*nota, true), EscolhaServicoND::Escolhida);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asLargeInt(), idServico("ACM-03"));
    EXPECT_EQ(texto("TIPO_TABELA"), QStringLiteral("R"));
    EXPECT_EQ(texto("SIG_GRUPORODOVIARIO"), QStringLiteral("ACM"));
}

TEST_F(CalculoNDTest, DialogoDeServicosNaTelaFiltraPorTipoOuFechaSemOK)
{
    auto* tela = new TFCadNotaDespacho;
    tela->IncluirClick();
    TNotaDespacho& documento = tela->Documento();
    preencheNota(documento, kAcme, "SÃO PAULO", "GRU");
    Dataset& nd = *documento.Qry_NotaDespacho;

    // Closed by its window button: nothing chosen.
    int listados = 0;
    hook.answerDialog(QStringLiteral("FTiposServico"), [&](QWidget& dialogo) {
        listados = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"))->count();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(EscolheServicoND(documento, true), EscolhaServicoND::Cancelada);
    EXPECT_EQ(listados, 3);
    EXPECT_TRUE(nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull());

    // The type filter leaves the one road service, already selected; OK applies it.
    hook.answerDialog(QStringLiteral("FTiposServico"), [&](QWidget& dialogo) {
        dialogo.findChild<QComboBox*>(QStringLiteral("cbFiltro"))->setCurrentText(QStringLiteral("ROD"));
        listados = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"))->count();
        return pressionaOK(dialogo);
    });
    EXPECT_EQ(EscolheServicoND(documento, true), EscolhaServicoND::Escolhida);
    EXPECT_EQ(listados, 1);
    EXPECT_EQ(nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).asLargeInt(), idServico("ACM-03"));
    EXPECT_TRUE(hook.unanswered().empty());
    tela->close();
    korv::ui::user::processEvents();
}

TEST_F(CalculoNDTest, QuietoTomaOPreselecionadoSemPerguntar)
{
    preencheNota(*nota, kAcme, "SÃO PAULO", "GRU");
    cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("ACM-02"));
    int perguntas = 0;
    nota->TelaServico.escolheServico = [&](const QStringList&, const QStringList&, int) { return ++perguntas, -1; };
    ModoSilencioso = true;
    const EscolhaServicoND resultado = EscolheServicoND(*nota, true);
    ModoSilencioso = false;
    EXPECT_EQ(resultado, EscolhaServicoND::Escolhida);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).asLargeInt(), idServico("ACM-02"));
}

TEST_F(CalculoNDTest, SemPagadorRecusaEReabilitaCalcular)
{
    int reabilitado = 0;
    nota->TelaServico.reabilitaCalcular = [&] { ++reabilitado; };
    EXPECT_THROW(nota->Calcular(), korv::db::Abort);
    EXPECT_EQ(UltimaMensagemSilenciada, QStringLiteral("Informe o PAGADOR indicado na NOTA FISCAL!"));
    EXPECT_GE(reabilitado, 1);
    EXPECT_FALSE(nota->Calculada());
}

// --- The whole run -------------------------------------------------------------------------------

struct TotaisND {
    Currency tarifa, total, taxado, cubado;
};

TotaisND totais(const Dataset& nd)
{
    const auto moeda = [&nd](const char* campo) { return nd.fieldByName(QLatin1String(campo)).asCurrency(); };
    return {moeda("TARIFA_VALOR"), moeda("VALOR_TOT_FRETE_ND"), moeda("QUANT_TOT_PESOTAXADO"),
            moeda("QUANT_TOT_PESOCUBADO")};
}

TEST_F(CalculoNDTest, CalcularOcultoENaTelaDaoOExemploDasRegras)
{
    preencheNota(*nota, kCampineira, "CAMPINAS", "VCP");
    cab().fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
    linhasExemplo(*nota);
    try {
        nota->Calcular();
    } catch (const korv::db::Abort&) {
        FAIL() << qPrintable(UltimaMensagemSilenciada);
    }
    ASSERT_TRUE(nota->Calculada());
    const TotaisND oculto = totais(cab());
    EXPECT_EQ(oculto.cubado, moedaTexto("53.61"));
    EXPECT_EQ(oculto.taxado, moedaTexto("53.61"));
    EXPECT_EQ(oculto.tarifa, moedaTexto("174.77"));
    EXPECT_EQ(oculto.total, moedaTexto("323.77"));

    auto* tela = new TFCadNotaDespacho;
    tela->IncluirClick();
    preencheNota(tela->Documento(), kCampineira, "CAMPINAS", "VCP");
    tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
    linhasExemplo(tela->Documento());
    // The user presses OK on the preselected service.
    QString oferecido;
    hook.answerDialog(QStringLiteral("FTiposServico"), [&](QWidget& dialogo) {
        oferecido = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"))->currentText();
        return pressionaOK(dialogo);
    });
    tela->Bit_CalcularClick();
    EXPECT_TRUE(tela->Documento().Calculada());
    EXPECT_TRUE(tela->Bit_Calcular->isEnabled());
    EXPECT_TRUE(oferecido.endsWith(QStringLiteral(" - %1").arg(idServico("DC-01")))) << oferecido.toStdString();
    EXPECT_TRUE(hook.unanswered().empty());
    const TotaisND naTela = totais(*tela->Documento().Qry_NotaDespacho);
    EXPECT_EQ(naTela.tarifa, oculto.tarifa);
    EXPECT_EQ(naTela.total, oculto.total);
    EXPECT_EQ(naTela.taxado, oculto.taxado);
    tela->close();
    korv::ui::user::processEvents();
}


// The run asks the offered services in the place refresh's request, before the refresh writes the
// ends' localities: the offer still follows the locality the refresh gives (Campinas is in the
// interior; the service is not offered from a capital), not the empty one of the new note.
TEST_F(CalculoNDTest, ServicosOferecidosSeguemALocalidadeQueOsLugaresDao)
{
    const auto restaura = qScopeGuard([this] {
        main().execute(QStringLiteral("update dbo.servico set loc_origem_capital = null where cd_servico = 'DC-01'"));
    });
    main().execute(QStringLiteral("update dbo.servico set loc_origem_capital = false where cd_servico = 'DC-01'"));
    TNotaDespacho outra(&main());
    outra.NovaND();
    preencheNota(outra, kCampineira, "CAMPINAS", "VCP");
    outra.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
    linhasExemplo(outra);
    outra.Calcular();
    EXPECT_TRUE(outra.Qry_NotaDespacho->fieldByName(QStringLiteral("TP_OFERTADO_SERVICO")).asBoolean());
    EXPECT_EQ(totais(*outra.Qry_NotaDespacho).total, moedaTexto("323.77"));
    outra.CancelaND();
}

// After the first Calcular of a session everything a run needs is prepared: each later run of
// the same note sends the same few requests and prepares nothing again.
TEST_F(CalculoNDTest, CalcularSeguinteDaSessaoNaoPreparaDeNovo)
{
    const auto calculaNovaNota = [this] {
        TNotaDespacho outra(&main());
        outra.NovaND();
        preencheNota(outra, kCampineira, "CAMPINAS", "VCP");
        outra.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
        linhasExemplo(outra);
        const quint64 antes = main().roundTrips();
        outra.Calcular();
        const quint64 viagens = main().roundTrips() - antes;
        EXPECT_EQ(totais(*outra.Qry_NotaDespacho).total, moedaTexto("323.77"));
        outra.CancelaND();
        return viagens;
    };
    calculaNovaNota();
    const quint64 segunda = calculaNovaNota();
    EXPECT_EQ(calculaNovaNota(), segunda) << "a later run prepared or looked up something again";
    // Today's count of a later run; more means a step lost its cache or its prepared statement.
    EXPECT_LE(segunda, 6u);
}

// The service's locks (the payer's redispatch lock, whether the service is conventional, which
// turns the kilometres on) come with the service step's own request, answered for both
// emergencies: each case shows what the locks' own functions answer for the note as the step
// left it.
TEST_F(CalculoNDTest, TravasDoServicoVemComOPedidoDoServico)
{
    struct Caso {
        const char* nome;
        bool convencionalEmergencial, txEmergencia, exigeKm, bloqueiaRedespacho;
    };
    const Caso casos[] = {
        {"conventional", false, false, false, false},
        {"emergency makes it not conventional", true, true, false, false},
        {"without the emergency it stays conventional", true, false, false, false},
        {"by the kilometre", false, false, true, false},
        {"payer blocks redispatch", false, false, false, true},
    };
    const qint64 servico = idServico("DC-01");
    const auto restaura = qScopeGuard([&] {
        main().execute(QStringLiteral("update dbo.servico set convencional_emergencial = false, tx_emergencia = false, "
                                      "exige_km_rodado = false where id_servico = cast(:s as integer)"),
                       {servico});
        main().execute(QStringLiteral("update dbo.cliente set bloqueia_redespacho = false where codigo_cnpj_cpf = :c"),
                       {QLatin1String(kCampineira)});
    });
    for (const Caso& caso : casos) {
        main().execute(QStringLiteral("update dbo.servico set convencional_emergencial = cast(:ce as boolean), "
                                      "tx_emergencia = cast(:te as boolean), exige_km_rodado = cast(:km as boolean) "
                                      "where id_servico = cast(:s as integer)"),
                       {caso.convencionalEmergencial, caso.txEmergencia, caso.exigeKm, servico});
        main().execute(QStringLiteral("update dbo.cliente set bloqueia_redespacho = cast(:b as boolean) "
                                      "where codigo_cnpj_cpf = :c"),
                       {caso.bloqueiaRedespacho, QLatin1String(kCampineira)});
        TNotaDespacho outra(&main());
        outra.NovaND();
        preencheNota(outra, kCampineira, "CAMPINAS", "VCP");
        outra.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(servico);
        linhasExemplo(outra);
        // The first showing follows the service's confirmation, which applies the payer's lock.
        std::optional<std::pair<bool, bool>> mostrado;
        QVariantList naNota;
        outra.TelaServico.mostraBloqueiosServico = [&](bool redespacho, bool, bool km, bool) {
            if (mostrado)
                return;
            mostrado = std::pair{redespacho, km};
            const Dataset& nd = *outra.Qry_NotaDespacho;
            for (const char* campo : {"TIPO_TABELA", "EMERGENCIA_CALC", "EMERGENCIA_VALOR", "REM_LOCALIZACAO",
                                      "DEST_LOCALIZACAO"})
                naNota << nd.fieldByName(QLatin1String(campo)).value();
        };
        outra.Calcular();
        ASSERT_TRUE(mostrado) << caso.nome;
        ASSERT_TRUE(outra.Calculada()) << caso.nome;
        const QStringList proprias =
            main()
                .queryValue(QStringLiteral("select concat_ws(',', dbo.getbloqueiaredespacho(:p, :t), "
                                           "dbo.getservicoverificaconvencionalext(:t2, :e, cast(:ev as numeric), "
                                           "cast(:s as integer), :rl, :dl))"),
                            {QLatin1String(kCampineira), naNota[0], naNota[0], naNota[1], naNota[2], servico, naNota[3],
                             naNota[4]})
                .toString()
                .split(u',');
        ASSERT_EQ(proprias.size(), 2) << caso.nome;
        EXPECT_EQ(mostrado->first, proprias[0] != QLatin1String("t")) << caso.nome << ": redispatch";
        EXPECT_EQ(mostrado->second, proprias[1] != QLatin1String("t")) << caso.nome << ": kilometres";
        EXPECT_EQ(mostrado->first, !caso.bloqueiaRedespacho) << caso.nome;
        EXPECT_EQ(mostrado->second, (caso.convencionalEmergencial && caso.txEmergencia) || caso.exigeKm) << caso.nome;
        outra.CancelaND();
    }
}

// The run's memory of look-ups: a second ask with the same values is not sent again, an ask with
// other values is, money values included (each amount its own answer), and an answer handed to
// the memory is taken without a request. Outside a run nothing is remembered.
TEST_F(CalculoNDTest, MemoriaDoCalculoSeparaCadaValor)
{
    ContextoFreteND contexto;
    const QString dobro = QStringLiteral("select cast(:v as numeric) * 2");
    const auto pergunta = [&](const char* valor) {
        return ValorDoCalculoND(contexto, main(), dobro, {QVariant::fromValue(moedaTexto(valor))});
    };
    contexto.ConsultasDoCalculoND.emplace();
    EXPECT_EQ(korv::db::valueToCurrency(pergunta("1.50")), moedaTexto("3.00"));
    quint64 antes = main().roundTrips();
    EXPECT_EQ(korv::db::valueToCurrency(pergunta("2.25")), moedaTexto("4.50"));
    EXPECT_EQ(korv::db::valueToCurrency(pergunta("1.50")), moedaTexto("3.00"));
    EXPECT_EQ(main().roundTrips() - antes, 1u);

    LembraNoCalculoND(contexto, dobro, {QVariant::fromValue(moedaTexto("7.00"))}, QVariant::fromValue(moedaTexto("1.00")));
    antes = main().roundTrips();
    EXPECT_EQ(korv::db::valueToCurrency(pergunta("7.00")), moedaTexto("1.00"));
    EXPECT_EQ(main().roundTrips(), antes);

    contexto.ConsultasDoCalculoND.reset();
    LembraNoCalculoND(contexto, dobro, {QVariant::fromValue(moedaTexto("7.00"))}, QVariant::fromValue(moedaTexto("1.00")));
    EXPECT_EQ(korv::db::valueToCurrency(pergunta("7.00")), moedaTexto("14.00"));
}

// A key of the run's memory tells apart what the answer may differ on: a null from an empty
// text, a number from its text, one integer width from the other, two values from their digits
// run together; equal values of a type give one key, money whatever zeros its text had.
TEST_F(CalculoNDTest, ChaveDaMemoriaSeparaCadaPergunta)
{
    const QString sql = QStringLiteral("select :a, :b");
    const auto chave = [&](const QVariantList& valores) { return ChaveConsultaCalculoND(sql, valores); };
    const QVariantList distintas[] = {
        {},
        {QVariant()},
        {QStringLiteral("")},
        {QStringLiteral("1")},
        {1},
        {qlonglong(1)},
        {-1},
        {12},
        {1, 2},
        {QStringLiteral("1"), 2},
        {QVariant::fromValue(moedaTexto("1.00"))},
        {QVariant::fromValue(moedaTexto("1.01"))},
        {QDate(2026, 3, 2)},
        {QDateTime(QDate(2026, 3, 2), QTime(10, 0))},
    };
    QSet<QString> chaves;
    for (const QVariantList& valores : distintas)
        chaves.insert(chave(valores));
    EXPECT_EQ(chaves.size(), qsizetype(std::size(distintas)));
    EXPECT_EQ(chave({7, QStringLiteral("SP")}), chave({7, QStringLiteral("SP")}));
    EXPECT_EQ(chave({QVariant::fromValue(moedaTexto("2.50"))}), chave({QVariant::fromValue(moedaTexto("2.5000"))}));
    EXPECT_NE(ChaveConsultaCalculoND(QStringLiteral("select :a"), {1}), chave({1}));
}

// The company group whose notes take no service is the station's setting: a run reads it once
// (a change reaches the next run), an ask outside a run reads it each time, and another setting
// read in the same run keeps its own value.
TEST_F(CalculoNDTest, GrupoSemServicoDaConfiguracaoLidoUmaVezPorPassada)
{
    TNotaDespacho nota(&main());
    nota.NovaND();
    Dataset& nd = *nota.Qry_NotaDespacho;
    nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsInteger(7);
    const QString secao = QStringLiteral("CALCULO");
    const QString chave = QStringLiteral("GRUPO SEM SERVICO");
    const auto restaura = qScopeGuard([&] { ApagaChaveIni(secao, chave); });
    ContextoFreteND contexto;
    GravaIni(secao, chave, QStringLiteral("7"));
    EXPECT_TRUE(GrupoSemServicoND(contexto, nd));
    GravaIni(secao, chave, QStringLiteral("8"));
    EXPECT_FALSE(GrupoSemServicoND(contexto, nd));

    contexto.ConsultasDoCalculoND.emplace();
    GravaIni(secao, chave, QStringLiteral("7"));
    EXPECT_TRUE(GrupoSemServicoND(contexto, nd));
    GravaIni(secao, chave, QStringLiteral("8"));
    EXPECT_TRUE(GrupoSemServicoND(contexto, nd));
    EXPECT_EQ(ConfiguracaoDoCalculoND(contexto, secao, QStringLiteral("GRUPO COLETA IMPRODUTIVA"),
                                      QStringLiteral("100")),
              QStringLiteral("100"));

    contexto.ConsultasDoCalculoND.reset();
    EXPECT_FALSE(GrupoSemServicoND(contexto, nd));
}

// The tariff is priced once when its validity gives no discount on the total; a validity with
// one prices the partial total again, and the discount reaches the total.
TEST_F(CalculoNDTest, DescontoSobreOTotalDaVigenciaPedeASegundaPassada)
{
    const auto defineDesconto = [this](const char* percentual) {
        main().execute(QStringLiteral("update tarifario.taraereavigencia set desc_total = cast(:p as numeric) "
                                      "where sig_grupocliente = 'PAD' and seq_modelo = 1 and sig_origem = 'VCP' "
                                      "and sig_destino = 'CNF' and vigencia = date '2026-01-01'"),
                       {QString::fromLatin1(percentual)});
    };
    const auto restaura = qScopeGuard([&] { defineDesconto("0"); });
    const auto totalComDesconto = [&](const char* percentual) {
        defineDesconto(percentual);
        TNotaDespacho outra(&main());
        outra.NovaND();
        preencheNota(outra, kCampineira, "CAMPINAS", "VCP");
        outra.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
        outra.Qry_NotaDespacho->fieldByName(QStringLiteral("DESCONTO_CALC")).setAsString(QStringLiteral("S"));
        linhasExemplo(outra);
        outra.Calcular();
        const Currency total = totais(*outra.Qry_NotaDespacho).total;
        outra.CancelaND();
        return total;
    };
    EXPECT_EQ(totalComDesconto("0"), moedaTexto("323.77"));
    // 10% of the partial total 323.77 is 32.38.
    EXPECT_EQ(totalComDesconto("10"), moedaTexto("291.39"));
}


// The session warm-up prices a stored note as changed and as a new copy, on the session it is
// given, and drops both: nothing stored changes, the program's quiet mode and last message are as
// they were, and a session is warmed once.
TEST_F(CalculoNDTest, AquecimentoDaSessaoNaoGravaNadaEAconteceUmaVez)
{
    korv::db::ConnectionSettings ajustes;
    ajustes.extraConnInfo = connInfo();
    ajustes.searchPath = QStringLiteral("dbo, public");
    korv::db::Connection sessao(ajustes);
    // A demo note with a freight, so that there is a note to warm up with.
    main().execute(QStringLiteral("update dbo.nota_despacho set valor_tot_frete_nd = 100 where cod_grupoempresa = 1 "
                                  "and numero_nd = (select max(numero_nd) from dbo.nota_despacho "
                                  "where cod_grupoempresa = 1)"));
    const QString retrato = QStringLiteral(
        "select (select string_agg(md5(n::text), ',' order by n.cod_grupoempresa, n.numero_nd) from dbo.nota_despacho n) "
        "|| (select count(*) from dbo.nota_despacho_cubagem)::text "
        "|| (select count(*) from dbo.nota_despacho_notafiscal)::text");
    const QString antes = main().queryValue(retrato).toString();
    ModoSilencioso = false;
    UltimaMensagemSilenciada = QStringLiteral("anterior");

    EXPECT_TRUE(AqueceCalculoND(sessao));
    EXPECT_TRUE(CalculoNDAquecido(sessao));
    const quint64 depois = sessao.roundTrips();
    EXPECT_FALSE(AqueceCalculoND(sessao)) << "a session is warmed once";
    EXPECT_EQ(sessao.roundTrips(), depois);

    EXPECT_FALSE(ModoSilencioso);
    EXPECT_EQ(UltimaMensagemSilenciada, QStringLiteral("anterior"));
    EXPECT_FALSE(sessao.inTransaction());
    EXPECT_EQ(main().queryValue(retrato).toString(), antes);
    EXPECT_TRUE(hook.unanswered().empty()) << "the warm-up shows nothing";
}

// The stored note of the warm-up stops before the totals (a road note without a tariff model);
// the warm-up runs the steps after the tariff itself, so the session's first Calcular of the
// worked example prepares nothing that a later one does not.
TEST_F(CalculoNDTest, AquecimentoCobreOsPassosDepoisDaTarifa)
{
    korv::db::ConnectionSettings ajustes;
    ajustes.extraConnInfo = connInfo();
    ajustes.searchPath = QStringLiteral("dbo, public");
    korv::db::Connection sessao(ajustes);
    main().execute(QStringLiteral("update dbo.nota_despacho set valor_tot_frete_nd = 100 where cod_grupoempresa = 1 "
                                  "and numero_nd = (select max(numero_nd) from dbo.nota_despacho "
                                  "where cod_grupoempresa = 1)"));
    ASSERT_TRUE(AqueceCalculoND(sessao));
    const auto viagensDoExemplo = [&] {
        TNotaDespacho outra(&sessao);
        outra.NovaND();
        preencheNota(outra, kCampineira, "CAMPINAS", "VCP");
        outra.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
        linhasExemplo(outra);
        const quint64 antes = sessao.roundTrips();
        outra.Calcular();
        const quint64 viagens = sessao.roundTrips() - antes;
        EXPECT_EQ(totais(*outra.Qry_NotaDespacho).total, moedaTexto("323.77"));
        outra.CancelaND();
        return viagens;
    };
    const quint64 primeira = viagensDoExemplo();
    EXPECT_EQ(primeira, viagensDoExemplo());
}

// The server's warm-up, as the note screen starts it: sent without waiting, once per session. On a
// priced note with a service it runs all ten steps of the calculation (a step whose call no longer
// fits its function shows here), and it leaves nothing behind.
TEST_F(CalculoNDTest, AquecimentoDoServidorSemEsperaRodaOsDezPassosENaoGravaNada)
{
    main().execute(QStringLiteral("update dbo.nota_despacho set valor_tot_frete_nd = 100, ext_id_servico = :s "
                                  "where cod_grupoempresa = 1 and numero_nd = (select max(numero_nd) "
                                  "from dbo.nota_despacho where cod_grupoempresa = 1)"),
                   {idServico("DC-01")});
    const QString retrato = QStringLiteral(
        "select (select string_agg(md5(n::text), ',' order by n.cod_grupoempresa, n.numero_nd) from dbo.nota_despacho n) "
        "|| (select count(*) from dbo.nota_despacho_cubagem)::text");
    const QString antes = main().queryValue(retrato).toString();
    EXPECT_EQ(main().queryValue(QStringLiteral("select dbo.aquece_calculo_nd(1)")).toInt(), 10);

    korv::db::ConnectionSettings ajustes;
    ajustes.extraConnInfo = connInfo();
    ajustes.searchPath = QStringLiteral("dbo, public");
    korv::db::Connection sessao(ajustes);
    EXPECT_TRUE(IniciaAquecimentoCalculoND(sessao));
    EXPECT_TRUE(sessao.busyInBackground());
    EXPECT_TRUE(CalculoNDAquecido(sessao));
    sessao.finishBackgroundWork();
    // The functions the steps call by name were described by the same request.
    for (const QString& procedimento : ProcedimentosCalculoND()) {
        korv::db::StoredProc stored(&sessao, procedimento);
        const quint64 antes = sessao.roundTrips();
        EXPECT_GT(stored.parameters().count(), 20) << procedimento.toStdString();
        EXPECT_EQ(sessao.roundTrips(), antes) << procedimento.toStdString();
    }
    EXPECT_FALSE(IniciaAquecimentoCalculoND(sessao)) << "a session is warmed once";
    EXPECT_FALSE(AqueceCalculoND(sessao));
    EXPECT_FALSE(sessao.inTransaction());
    EXPECT_FALSE(sessao.busyInBackground());
    EXPECT_EQ(main().queryValue(retrato).toString(), antes);
}

// The newest priced note stops before the weight bands when its value was informed: the warm-up
// prices its model's newest route instead, so that the clerk's first Calcular finds the bands'
// statements planned too.
TEST_F(CalculoNDTest, AquecimentoChegaAsFaixasDePesoQuandoATarifaDaNotaFoiInformada)
{
    main().execute(QStringLiteral("update dbo.nota_despacho set valor_tot_frete_nd = 100, ext_id_servico = :s, "
                                  "tipo_tabela = 'A', sig_grupoaerea = 'PAD', mod_aerea = 1, tarifa_calc = 'N' "
                                  "where cod_grupoempresa = 1 and numero_nd = (select max(numero_nd) "
                                  "from dbo.nota_despacho where cod_grupoempresa = 1)"),
                   {idServico("DC-01")});
    korv::db::ConnectionSettings ajustes;
    ajustes.extraConnInfo = connInfo();
    ajustes.searchPath = QStringLiteral("dbo, public");
    korv::db::Connection sessao(ajustes);
    korv::db::Transaction desfeita(sessao);
    sessao.execute(QStringLiteral("set local track_functions = 'all'"));
    EXPECT_EQ(sessao.queryValue(QStringLiteral("select dbo.aquece_calculo_nd(1)")).toInt(), 10);
    EXPECT_GE(sessao.queryValue(QStringLiteral("select coalesce(sum(calls), 0)::integer from pg_stat_xact_user_functions "
                                               "where funcname = 'preco_por_faixa'"))
                  .toInt(),
              1);
}

// A clerk's whole note on the screen: parties, an NF and the cubage, Calcular, then Gravar; the
// stored note carries the worked example's totals. With KORVELTA_CAPTURA_ND set to a path prefix
// the calculated values page and the saved note's main page are also saved as pictures.
TEST_F(CalculoNDTest, NotaDaTelaCalculadaEGravada)
{
    auto* tela = new TFCadNotaDespacho;
    tela->show();
    tela->IncluirClick();
    TNotaDespacho& documento = tela->Documento();
    Dataset& nd = *documento.Qry_NotaDespacho;
    preencheNota(documento, kCampineira, "CAMPINAS", "VCP");
    // Leaving the parties' tax ids brings their names and addresses from the client register.
    SaidaRemetenteND(documento);
    SaidaDestinatarioND(documento);
    // Content and packing are chosen from their lists, as a clerk does.
    korv::ui::user::typeText(tela->DBCb_Carga, QStringLiteral("DOCUMENTOS"));
    korv::ui::user::typeText(tela->DBCb_Enb, QStringLiteral("ENVELOPE"));
    ASSERT_EQ(nd.fieldByName(QStringLiteral("CONTEUDO")).asString(), QStringLiteral("DOCUMENTOS"));
    ASSERT_EQ(nd.fieldByName(QStringLiteral("EMBALAGEM")).asString(), QStringLiteral("ENVELOPE"));
    nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(idServico("DC-01"));
    Dataset& notas = *documento.Qry_NotaFiscal;
    notas.append();
    notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setAsString(QStringLiteral("4711"));
    notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setAsCurrency(moedaTexto("10000"));
    notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate(2026, 3, 1));
    notas.post();
    linhasExemplo(documento);
    // OK on the service dialog, which shows the note's service selected.
    hook.answerDialog(QStringLiteral("FTiposServico"), pressionaOK);

    // As a clerk does: the values page (leaving the first one runs its checks), then Calcular.
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    tela->Bit_CalcularClick();
    ASSERT_TRUE(documento.Calculada()) << hook.messages().join(QLatin1Char('\n')).toStdString();
    const QString captura = qEnvironmentVariable("KORVELTA_CAPTURA_ND");
    if (!captura.isEmpty()) {
        tela->resize(1100, 760);
        tela->grab().save(captura + QStringLiteral("-valores.png"));
    }
    korv::ui::user::click(tela->Gravar);
    // Stored: never again in insert state (the demo set asks for vehicle classes, so the saved
    // note comes back in change for them).
    ASSERT_NE(nd.state(), korv::db::DatasetState::Insert) << hook.messages().join(QLatin1Char('\n')).toStdString();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    EXPECT_GT(numero, 0);
    Dataset gravada(&main(), QStringLiteral("select tarifa_valor, valor_tot_frete_nd, quant_tot_pesotaxado "
                                            "from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"));
    gravada.setParamValues({nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(), numero});
    gravada.open();
    ASSERT_FALSE(gravada.isEmpty());
    EXPECT_EQ(gravada.field(0).asCurrency(), moedaTexto("174.77"));
    EXPECT_EQ(gravada.field(1).asCurrency(), moedaTexto("323.77"));
    EXPECT_EQ(gravada.field(2).asCurrency(), moedaTexto("53.61"));
    if (!captura.isEmpty()) {
        tela->PageControlND->setCurrentWidget(tela->TabLancamento);
        tela->grab().save(captura + QStringLiteral("-gravada.png"));
    }
    tela->close();
    korv::ui::user::processEvents();
}

// A double-click on the service label chooses the service again while the values are shown; not
// on the first tab, and not for a note priced by the quotation imported for its pick-up.
TEST_F(CalculoNDTest, DuploCliqueNoServicoEscolheDeNovoSalvoCotacaoImportada)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
    QPointer<TFCadNotaDespacho> tela = new TFCadNotaDespacho;
    tela->show();
    RetornoPesquisa1 = QStringLiteral("1");
    RetornoPesquisa2 = main().queryValue(QStringLiteral("select min(numero_nd) from dbo.nota_despacho "
                                                        "where cod_grupoempresa = 1 and status = 'L'")).toString();
    tela->CarregaND();
    tela->AlterarClick();
    TNotaDespacho& documento = tela->Documento();
    ASSERT_TRUE(documento.EmEdicao()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    int dialogos = 0;
    const auto duploClique = [&] {
        hook.answerDialog(QStringLiteral("FTiposServico"), [&](QWidget&) { return ++dialogos, int(QDialog::Rejected); });
        QMouseEvent evento(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(tela->lblServico, &evento);
    };

    duploClique();
    EXPECT_EQ(dialogos, 0) << "the first tab is active";
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    ASSERT_EQ(tela->PageControlND->currentWidget(), tela->TabValores) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    duploClique();
    EXPECT_EQ(dialogos, 1) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    ColetaND(documento).CotacaoImportadaND = 4711;
    duploClique();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(EscolheServicoND(documento, true), EscolhaServicoND::NaoPerguntada);
    tela->close();
    korv::ui::user::processEvents();
}

}  // namespace
