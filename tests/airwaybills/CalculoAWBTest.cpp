// The freight of a waybill as the database prices it: the worked examples of
// database/airwaybills/PRICING.md, through the waybill document's Calcular.
#include <gtest/gtest.h>

#include "airwaybills/modelo/UAWB.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;

// Reads a decimal written with a point, as "193.50". The result is dereferenced unchecked, so the
// text must be one that converts. The expected grand totals carry a comma ("260,90") and so cannot
// pass through here; they are compared as text instead.
Currency dinheiro(const char* texto)
{
    return *Currency::fromSqlText(texto);
}

// Each test gets a fresh document on the main connection, over the tariff and note fixtures. What
// the document would tell the clerk is collected in mensagens, so a test can require silence as
// well as a given message.
class CalculoAWBTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas());
        awb = std::make_unique<TAWB>(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
        // The callback appends and nothing empties the list between calculations. A test that
        // prices more than once has to clear it itself, or an old message would count against the
        // next case.
        awb->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
    }
    void TearDown() override
    {
        // The document was built on a pointer to the session's connection, so it is destroyed
        // before the base class takes the session down.
        awb.reset();
        SessaoTest::TearDown();
    }
    // A stored waybill GRU-REC of CAR with the notes given, opened for change and priced.
    void precifica(const QString& numero, const QList<int>& notas, const QString& tipo = QStringLiteral("G"),
                   const QString& data = QStringLiteral("2026-03-01 10:00"), const QString& extra = {})
    {
        // Placeholders 4 and 5 lengthen the column list and the value list together, so each half
        // of extra starts with its own comma: ", id_servico|, 700" ends the columns with
        // "aliquota_icms, id_servico" and the values with "12, 700". With extra empty both vanish.
        // The rate is fixed at 12 with aliq_calc 'N', which is why the expected taxes are 12% of
        // the totals.
        runScript(QStringLiteral("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, conteudo, "
                                 "embalagem, tipo_tarifa, aliq_calc, aliquota_icms%4) values ('%1', 'CAR', 'GRU', 'REC', "
                                 "'%2', 'PECAS', 'CAIXA', '%3', 'N', 12%5)")
                      .arg(numero, data, tipo, extra.isEmpty() ? QString() : extra.section('|', 0, 0),
                           extra.isEmpty() ? QString() : extra.section('|', 1, 1)));
        // The notes are linked before the waybill is opened, so the document finds them when it
        // reads the record.
        for (int nota : notas)
            runScript(QStringLiteral("insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
                                     "values ('%1', 'CAR', 1, %2)")
                          .arg(numero)
                          .arg(nota));
        awb->abreAWB(QStringLiteral("CAR"), numero, false);
        // Set after the opening and not before it, because abreAWB clears this permission.
        awb->RecalcularAWB = true;
        // A failed ASSERT leaves this helper only, not the test that called it: Calcular is
        // skipped and the caller goes on to its own expectations, which then fail as well.
        ASSERT_TRUE(awb->Alterar());
        awb->Calcular();
    }
    // Reads the record open in the document, not the stored row, so the tests see what the
    // calculation wrote before anything is saved.
    Currency campo(const char* nome) { return awb->Qry_Awb->fieldByName(QLatin1String(nome)).asCurrency(); }

    std::unique_ptr<TAWB> awb;
    QStringList mensagens;
};

// Every case stores its own waybill, prices it and drops the change, so the cases share the
// tariffs and notes but no result. The order of the cases does not matter.
TEST_F(CalculoAWBTest, ExemplosTrabalhados)
{
    struct Caso {
        const char* nome;
        QList<int> notas;
        const char* tipo;
        const char* data;
        const char* extra;  // "columns|values" added to the waybill
        const char* taxado;
        const char* frete;
        const char* minima;
        const char* combustivel;
        const char* origem;
        const char* destino;
        const char* advalorem;
        // Text with a decimal comma, because TotalAWB is a string made for display, unlike the
        // currency fields beside it.
        const char* total;
        const char* icms;
    };
    // In each row the total is freight plus fuel, both terminal fees and ad valorem: for "faixa"
    // 193.50 + 21.50 + 10 + 24.30 + 11.60 = 260.90, and 12% of that is 31.308, rounded to 31.31.
    // When a tariff in the fixture changes, the parts, the total and the tax of the row must
    // change together. "vigencia" differs from "faixa" by its date alone, "especifica" by its
    // tariff kind and code.
    const Caso casos[] = {
        {"faixa", {9001}, "G", "2026-03-01 10:00", "", "43", "193.50", "N", "21.50", "10", "24.30", "11.60", "260,90", "31.31"},
        {"minima", {9002}, "G", "2026-03-01 10:00", "", "2", "80", "S", "1", "10", "20.20", "0", "111,20", "13.34"},
        {"especifica", {9001}, "E", "2026-03-01 10:00", ", cod_tarifaespecifica|, '010'", "43", "103.20", "N", "21.50", "10",
         "24.30", "11.60", "170,60", "20.47"},
        {"segundo desconto", {9003}, "G", "2026-03-01 10:00", "", "120", "456", "N", "60", "10", "32", "49.35", "607,35",
         "72.88"},
        {"cubagem", {9004}, "G", "2026-03-01 10:00", "", "67", "241.20", "N", "33.50", "10", "26.70", "0", "311,40", "37.37"},
        {"vigencia", {9001}, "G", "2026-07-15 10:00", "", "43", "258", "N", "21.50", "10", "0", "11.60", "301,10", "36.13"},
        {"expressa 43", {9001}, "X", "2026-03-01 10:00", ", id_servico|, 700", "43", "180", "N", "0", "0", "15", "23.21",
         "218,21", "26.19"},
        {"expressa 120", {9003}, "X", "2026-03-01 10:00", ", id_servico|, 700", "120", "320", "N", "0", "0", "15", "98.70",
         "433,70", "52.04"},
    };
    // Incremented before use, so the first case is stored as 5001 and no two cases share a waybill
    // number.
    int numero = 5000;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        precifica(QString::number(++numero), caso.notas, QLatin1String(caso.tipo), QLatin1String(caso.data),
                  QLatin1String(caso.extra));
        // Checked before the figures: a message means the calculation had something to say, and
        // its text explains the wrong amounts that may follow.
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
        EXPECT_EQ(awb->MarcaCalculo, TAWB::Calculado);
        EXPECT_EQ(campo("PESO_TAXADO"), dinheiro(caso.taxado));
        EXPECT_EQ(campo("TOTAL_AWB"), dinheiro(caso.frete));
        // "S" marks that the minimum was charged. Only the 2 kg case expects it, with a freight of
        // 80.
        EXPECT_EQ(awb->Campo("TX_MINIMA"), QLatin1String(caso.minima));
        EXPECT_EQ(campo("TX_COMBUSTIVEL"), dinheiro(caso.combustivel));
        EXPECT_EQ(campo("TX_TER_ORIGEM"), dinheiro(caso.origem));
        EXPECT_EQ(campo("TX_TER_DESTINO"), dinheiro(caso.destino));
        EXPECT_EQ(campo("ADVALOREM"), dinheiro(caso.advalorem));
        EXPECT_EQ(awb->TotalAWB, QLatin1String(caso.total));
        EXPECT_EQ(campo("ICMS"), dinheiro(caso.icms));
        EXPECT_EQ(awb->Campo("PAD_CUB_CIA"), QStringLiteral("167"));
        // Leaves the change unsaved and closes the edit, so that the next case can open another
        // waybill in the same document.
        awb->Cancelar();
    }
}

// A refused calculation (no tariff for the route) priced nothing: the waybill stays not
// calculated, whatever the copy-back wrote.
TEST_F(CalculoAWBTest, CalculoRecusadoNaoMarcaCalculado)
{
    // The tariffs go before precifica runs, since the helper both stores the waybill and
    // calculates it.
    runScript(QStringLiteral("delete from dbo.tarawb where sig_transportadora = 'CAR'"));
    precifica(QStringLiteral("5901"), {9001});
    // An ASSERT because the next line takes the first message, which an empty list does not have.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.first().startsWith(QStringLiteral("Tarifa não cadastrada para o trecho GRU-REC"))) << mensagens.first().toStdString();
    EXPECT_EQ(awb->MarcaCalculo, TAWB::NaoCalculado);
    awb->Cancelar();
}

// The services offered for a route: the airline's active ones with a route row in force; an
// emergency takes express services only.
TEST_F(CalculoAWBTest, ServicosOferecidosPorRotaEEmergencia)
{
    // Each new service fails for one reason only. 702 has a route row in force but is inactive;
    // 701 is active, yet its GRU-SDU row starts in 2999, while its GRU-REC row already counts. 701
    // is also not express, which is what the emergency question needs.
    runScript("insert into dbo.tarawbexpressavarig (id_servicotransp, sig_transportadora, ds_servico, expresso, tp_inativo) "
              "values (701, 'CAR', 'CARGA LEVE', false, false), (702, 'CAR', 'ANTIGO', true, true);"
              "insert into dbo.tarawbexpressavarigdetalhe (id_servicotransp, sig_origem, sig_destino, vigencia) values "
              "(701, 'GRU', 'REC', date '2026-01-01'), (702, 'GRU', 'REC', date '2026-01-01'),"
              "(701, 'GRU', 'SDU', date '2999-01-01');");
    // Gives one text for the whole answer, "label/kind" for each row joined by bars, so that a
    // missing row, an extra row and a changed order all fail the same comparison. No rows give an
    // empty text. Fields 0 and 2 are cb and tp_servico by their place in the select, so its
    // columns cannot be reordered alone.
    const auto lista = [this](const char* origem, const char* destino, const char* emergencia) {
        QStringList textos;
        korv::db::Dataset servicos(&main(), QStringLiteral("select cb, id_servico, tp_servico, cm_info from "
                                                           "dbo.stored_pesquisa_servico_awb('CAR', :o, :d, :e, 43, '1')"));
        servicos.setParamValues({QLatin1String(origem), QLatin1String(destino), QLatin1String(emergencia)});
        servicos.open();
        for (servicos.first(); !servicos.eof(); servicos.next())
            textos << servicos.field(0).asString() + QLatin1Char('/') + servicos.field(2).asString();
        return textos.join(QLatin1Char('|'));
    };
    EXPECT_EQ(lista("GRU", "REC", "N"), QStringLiteral("CAR EXPRESSO - 700/X|CARGA LEVE - 701/X"));
    EXPECT_EQ(lista("GRU", "REC", "S"), QStringLiteral("CAR EXPRESSO - 700/X")) << "an emergency flies express";
    EXPECT_EQ(lista("GRU", "SDU", "N"), QString()) << "a route row not yet in force offers nothing";
    runScript("delete from dbo.tarawbexpressavarig where id_servicotransp in (701, 702)");
}

// The waybill's service description names its own airline's service only: an id that belongs
// to another airline describes nothing.
TEST_F(CalculoAWBTest, DescricaoDoServicoSoDaPropriaCompanhia)
{
    // Waybill 5202 belongs to CAR but carries service 703 of ROD. 5201, with CAR's own 700, shows
    // that the function does answer when the airline matches.
    runScript("insert into dbo.transportadora (sigla, nome, tipo_transp) values ('ROD', 'RODOVIARIA', 'R');"
              "insert into dbo.tarawbexpressavarig (id_servicotransp, sig_transportadora, ds_servico) "
              "values (703, 'ROD', 'RODO EXPRESSO');"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, id_servico) values "
              "('5201', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 700), ('5202', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 703);");
    const auto descricao = [this](const char* numero) {
        return main().queryValue(QStringLiteral("select dbo.getdsservicoawb('CAR', :a)"), {QLatin1String(numero)});
    };
    EXPECT_EQ(descricao("5201").toString(), QStringLiteral("CAR EXPRESSO"));
    // SQL null is expected here, not an empty text.
    EXPECT_TRUE(korv::db::isNullValue(descricao("5202"))) << "service 703 is the road carrier's";
}

// Before an interactive calculation the clerk chooses the service; it prices the waybill as the
// express example, the next calculation preselects it, and closing without a choice clears it.
TEST_F(CalculoAWBTest, EscolhaDoServicoAntesDoCalculo)
{
    QStringList oferecidos;
    QString preSelecionado;
    std::optional<ServicoAWB> resposta = ServicoAWB{QStringLiteral("700"), QStringLiteral("X")};
    // The lambda captures the locals by reference: changing resposta later changes what the next
    // question is answered, and an empty optional stands for the dialog closed without a choice.
    // The callback must be in place before precifica, which already calculates.
    awb->Tela.escolheServico = [&](korv::db::Dataset& servicos, const QString& atual) {
        // Emptied at each question so that the list holds the last offer only, not the sum of
        // several calculations.
        oferecidos.clear();
        for (servicos.first(); !servicos.eof(); servicos.next())
            oferecidos << servicos.field(0).asString();
        preSelecionado = atual;
        return resposta;
    };
    precifica(QStringLiteral("5101"), {9001});
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("CAR EXPRESSO - 700")});
    EXPECT_EQ(preSelecionado, QString()) << "a waybill without service preselects nothing";
    // The helper stored the waybill with kind "G" and no service, so both values can only have
    // come from the answer to the question.
    EXPECT_EQ(awb->Campo("TIPO_TARIFA"), QStringLiteral("X"));
    EXPECT_EQ(awb->Campo("TP_SERVICO"), QStringLiteral("X"));
    // The same waybill as the "expressa 43" case, reached by the clerk's choice instead of a
    // stored service.
    EXPECT_EQ(awb->TotalAWB, QStringLiteral("218,21")) << mensagens.join('|').toStdString();
    EXPECT_EQ(awb->DescricaoServico, QStringLiteral("CAR EXPRESSO"));
    EXPECT_TRUE(awb->TarifaPorServico);

    // The record is still open and unsaved, so the preselection comes from the service the first
    // calculation left on it.
    awb->Calcular();
    EXPECT_EQ(preSelecionado, QStringLiteral("CAR EXPRESSO - 700"));

    resposta.reset();
    awb->Calcular();
    EXPECT_EQ(awb->Campo("ID_SERVICO"), QString()) << "closed without a choice: no service";
    EXPECT_EQ(awb->Campo("TP_SERVICO"), QString());
    EXPECT_EQ(awb->DescricaoServico, QString());
    EXPECT_FALSE(awb->TarifaPorServico) << "the tariff kind is free again";
}

// A route without services leaves the tariff kind to the clerk and asks nothing.
TEST_F(CalculoAWBTest, RotaSemServicosNaoPergunta)
{
    bool perguntou = false;
    awb->Tela.escolheServico = [&](korv::db::Dataset&, const QString&) {
        perguntou = true;
        return std::optional<ServicoAWB>();
    };
    // 700 is the one service the fixture offers on this route, so switching it off empties the
    // offer. The callback is still set, otherwise a question asked by mistake would go unnoticed.
    runScript("update dbo.tarawbexpressavarig set tp_inativo = true where id_servicotransp = 700");
    precifica(QStringLiteral("5102"), {9001});
    EXPECT_FALSE(perguntou);
    EXPECT_FALSE(awb->TarifaPorServico);
    EXPECT_EQ(awb->Campo("TIPO_TARIFA"), QStringLiteral("G"));
    EXPECT_EQ(awb->MarcaCalculo, TAWB::Calculado) << mensagens.join('|').toStdString();
}

}  // namespace
