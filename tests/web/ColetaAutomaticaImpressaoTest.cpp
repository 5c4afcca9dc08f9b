// The day's automatic pick-ups generated and printed from their screen against the stand-in
// report service and printer: tomorrow and "TODAS" proposed, a day generated once (the second
// "&Gerar" warned), the print of one competence or of all the day's open orders issued at
// 05:00 (a cancelled one and one typed by hand at another hour left out), each printed order
// marked printed, a failed print told and left unprinted, and a day without orders warned.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>

#include "pickups/tela/UCadColetaAutomaticaGerarImprimir.h"
#include "platform/db/Value.h"
#include "platform/ui/UserActions.h"
#include "tests/support/ImprimeQString.h"
#include "tests/support/ImpressoraTeste.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

class ColetaAutomaticaImpressaoTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        entraNoBanco(main(), 1, QStringLiteral("ANA"));
        SiglaGrupoEmpresa = QStringLiteral("SPO");
        runScript("delete from dbo.coleta_automatica_geracao; delete from dbo.coleta_log; delete from dbo.coletadestino;"
                  "delete from dbo.coleta; delete from dbo.coleta_auto_modelo; delete from dbo.faturaitem; delete from dbo.fatura;");
        // Tomorrow's weekday: five times of one client, one of another answered by its own competence.
        main().execute(QStringLiteral(
            "select dbo.stored_iae_coleta_auto_modelo('I', c, 1, 'C', 'A', 'N', null, null, 'MARIA', 1, 1, null, 'S', null, "
            "null, s, 'N', null) from (values ('11222333000181', null), ('11222333000262', 'CNF')) m (c, s)"));
        main().execute(QStringLiteral(
            "insert into dbo.coleta_auto_horario (cod_cnpj_cpf, semana_por, horario, ativo, pagador) "
            "select c, dbo.semana_por_coleta_auto(extract(dow from current_date + 1)::integer), h::time, 'S', 'A' "
            "from (values ('11222333000181', '08:00'), ('11222333000181', '09:00'), ('11222333000181', '10:00'), "
            "('11222333000181', '11:00'), ('11222333000181', '12:00'), ('11222333000262', '09:30')) t (c, h)"));
        m_tela = new TFCadColetaAutomaticaGerarImprimir;
        m_tela->show();
    }
    void TearDown() override
    {
        if (m_tela)
            m_tela->close();
        user::processEvents();
        ServicoWebTest::TearDown();
    }
    QString texto(const char* sql) { return korv::db::valueToString(main().queryValue(QString::fromUtf8(sql))); }
    QString impressas()
    {
        // In number order, which the generation gives by time.
        return texto("select string_agg(cod_cnpj_cpf_remetente || '-' || to_char(data_hora_para_coleta, 'HH24MI') || impressa, "
                     "',' order by numero_coleta) from dbo.coleta");
    }
    QPointer<TFCadColetaAutomaticaGerarImprimir> m_tela;
};

TEST_F(ColetaAutomaticaImpressaoTest, DayGeneratedOnceAndItsOpenOrdersPrinted)
{
    TFCadColetaAutomaticaGerarImprimir& tela = *m_tela;
    const QDate amanha = QDate::currentDate().addDays(1);
    EXPECT_EQ(tela.dtpData->date(), amanha);
    EXPECT_EQ(tela.cbSigCompetencia->currentText(), QStringLiteral("TODAS"));

    user::click(tela.Executar);
    EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("Geração Finalizada com Sucesso !!!\r6 Coleta(s) gerada(s).")});
    hook.clear();
    user::click(tela.Executar);
    EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("A Coleta Automática do dia ") + amanha.toString("dd/MM/yyyy") +
                                           QString::fromUtf8(" já foi criada.")});
    hook.clear();
    EXPECT_EQ(texto("select count(*) from dbo.coleta"), QStringLiteral("6"));

    // One order cancelled, one in transit, one typed by hand for the day at another hour.
    main().execute(QStringLiteral(
        "update dbo.coleta set status = case to_char(data_hora_para_coleta, 'HH24MI') when '0800' then 'C' else 'X' end "
        "where to_char(data_hora_para_coleta, 'HH24MI') in ('0800', '1000')"));
    main().execute(QStringLiteral("insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, status, "
                                  "data_hora_emissao, data_hora_para_coleta) values (1, 900, '33987654000100', 'L', "
                                  "current_date + 1 + time '06:00', current_date + 1 + time '07:00')"));

    const QString competenciaBH = texto("select dbo.getagentecoleta(1, numero_coleta) from dbo.coleta "
                                        "where cod_cnpj_cpf_remetente = '11222333000262'");
    ASSERT_EQ(competenciaBH, QStringLiteral("CNF"));
    user::typeText(tela.cbSigCompetencia, competenciaBH);
    ASSERT_EQ(tela.cbSigCompetencia->currentText(), competenciaBH);
    {
        // A printer that fails the job: told, and the order stays unprinted.
        korvtest::ImpressoraTeste semImpressora(true);
        user::click(tela.Imprimir);
        const QString numero = texto("select numero_coleta from dbo.coleta where cod_cnpj_cpf_remetente = '11222333000262'");
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("Não foi possível imprimir a Ordem de Coleta ") + numero + "."});
        EXPECT_EQ(texto("select impressa from dbo.coleta where cod_cnpj_cpf_remetente = '11222333000262'"), QStringLiteral("N"));
        hook.clear();
    }
    korvtest::ImpressoraTeste impressora;
    user::click(tela.Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(impressora.chamadas().size(), 1);
    EXPECT_EQ(impressas().toStdString(), std::string("11222333000181-0800N,11222333000181-0900N,11222333000262-0930S,"
                                          "11222333000181-1000N,11222333000181-1100N,11222333000181-1200N,"
                                          "33987654000100-0700N"));

    tela.cbSigCompetencia->setCurrentIndex(0);
    user::click(tela.Imprimir);
    ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(impressora.chamadas().size(), 6);
    EXPECT_EQ(impressas().toStdString(), std::string("11222333000181-0800N,11222333000181-0900S,11222333000262-0930S,"
                                          "11222333000181-1000S,11222333000181-1100S,11222333000181-1200S,"
                                          "33987654000100-0700N"));

    tela.dtpData->setDate(amanha.addDays(1));
    user::click(tela.Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8("A Coleta Automática do dia ") +
                                           amanha.addDays(1).toString("dd/MM/yyyy") + QString::fromUtf8(" não foi criada.")});
    EXPECT_EQ(impressora.chamadas().size(), 6);
    // The total comes first inside the brackets.
    EXPECT_EQ(TFCadColetaAutomaticaGerarImprimir::TextoImpressao(5, 2), QStringLiteral("Imprimindo 5 Coletas [ 5 / 2 ]"));
}

}  // namespace
