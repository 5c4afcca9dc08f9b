// The payer's tariff of a dispatch note: the groups the database resolves per tariff kind, the
// kinds offered, the group and model written into the ND, the FOB-dirigido rule and the
// standard-tariff warning.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UTarifaPagadorND.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Group XPT prices by air only (model 1, cubage 200) and has an air and a road surcharge set;
// ALT is an alternative group with an air model. Clients:
//   11111111000191 air XPT, no other kind, alternative ALT, surcharges XPT
//   22222222000191 groups ZZZ (no tables): the standard tariff everywhere
//   33333333000191 "000" in every kind
//   44444444000191 sender shipping FOB-dirigido, air XPT
//   55555555000191 recipient that accepts FOB-dirigido (standard tariff)
const char* const kTarifasPagador = R"SQL(
delete from dbo.generalidade where sig_grupocliente in ('XPT', 'ALT', 'ZZZ');
delete from dbo.taraereamod where sig_grupocliente in ('XPT', 'ALT', 'ZZZ');
update dbo.taraereamod set desativar = 'N' where sig_grupocliente = 'PAD';
delete from dbo.cliente where codigo_cnpj_cpf in ('11111111000191', '22222222000191', '33333333000191',
                                                  '44444444000191', '55555555000191');
delete from dbo.grupocliente where sigla in ('XPT', 'ALT', 'ZZZ');
insert into dbo.grupocliente (sigla, descricao) values ('XPT', 'EXPORTA'), ('ALT', 'ALTERNATIVA'), ('ZZZ', 'SEM TABELA');
insert into dbo.taraereamod (sig_grupocliente, sequencia, descricao_modelo, padrao_cubagem) values
  ('XPT', 1, 'AEREA XPT [XP]', '200'), ('XPT', 2, 'AEREA XPT DESATIVADA', '167'), ('ALT', 4, 'AEREA ALT', '167');
update dbo.taraereamod set desativar = 'S' where sig_grupocliente = 'XPT' and sequencia = 2;
insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem) values
  ('XPT', 1, 'GEN XPT AEREA', 'A', 'N', 1), ('XPT', 2, 'GEN XPT RODO', 'R', 'N', 2), ('ALT', 1, 'GEN ALT', 'T', 'N', 1);
insert into dbo.cliente (codigo_cnpj_cpf, nome, sig_grupoaerea, sig_gruporodoviario, sig_grupocorreio,
                         sig_grupoexpressa, sig_grupogeneralidade, sig_grupoalternativa, fob_dirigido,
                         aplicar_fob_dirigido, exige_fator_cubagem) values
  ('11111111000191', 'SO AEREO', 'XPT', '000', '000', '000', 'XPT', 'ALT', 'N', false, true),
  ('22222222000191', 'SEM TABELA', 'ZZZ', 'ZZZ', 'ZZZ', 'ZZZ', 'ZZZ', 'ZZZ', 'N', false, false),
  ('33333333000191', 'NENHUMA', '000', '000', '000', '000', '000', '000', 'N', false, false),
  ('44444444000191', 'REMETENTE FOB', 'XPT', '000', '000', '000', 'XPT', 'ALT', 'S', false, false),
  ('55555555000191', 'DESTINO FOB', 'PAD', 'PAD', 'PAD', 'PAD', 'PAD', 'PAD', 'N', true, false);
)SQL";

class TarifaPagadorNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(kTarifasPagador);
        ModoSilencioso = false;
    }
    void TearDown() override
    {
        ModoSilencioso = false;
        SessaoTest::TearDown();
    }
    // A new ND paid by `cifFob`, with its parties, of tariff kind `tipo`.
    void novaND(TNotaDespacho& nd, const QString& cifFob, const QString& remetente, const QString& destinatario,
                const QString& tipo = QStringLiteral("A"))
    {
        nd.NovaND();
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        korv::db::Dataset& q = *nd.Qry_NotaDespacho;
        q.fieldByName(QStringLiteral("CIF_FOB")).setAsString(cifFob);
        q.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(remetente);
        if (!destinatario.isEmpty())
            q.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).setAsString(destinatario);
        q.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(tipo);
        nd.Contexto().Escolha.selecionado = tipo;
    }
    QString texto(TNotaDespacho& nd, const char* campo)
    {
        const korv::db::Field& field = nd.Qry_NotaDespacho->fieldByName(QLatin1String(campo));
        return field.isNull() ? QString() : field.asString();
    }
};

TEST_F(TarifaPagadorNDTest, GruposDoClientePorTipo)
{
    struct Caso {
        const char* cnpj;
        const char* esperado;  // retorna, air, road, fractional, express, surcharge, alternative
    };
    const Caso casos[] = {
        {"11111111000191", "SIM XPT 000 000 000 XPT ALT"},
        {"22222222000191", "SIM PAD PAD PAD PAD PAD PAD"},
        {"33333333000191", "NÃO 000 000 000 000 000 000"},
        {"99999999000191", "NÃO 000 000 000 000 000 000"},
    };
    for (const Caso& caso : casos) {
        const TarifaClienteND t = ConsultaTarifaClienteND(main(), QLatin1String(caso.cnpj), QStringLiteral("N"));
        EXPECT_EQ(QStringList({t.retorna, t.aerea, t.rodoviaria, t.correio, t.expressa, t.generalidade, t.alternativa})
                      .join(QLatin1Char(' ')),
                  QString::fromUtf8(caso.esperado))
            << caso.cnpj;
    }
    EXPECT_TRUE(ConsultaTarifaClienteND(main(), QStringLiteral("11111111000191"), QStringLiteral("N")).exigeFatorCubagem);
}

TEST_F(TarifaPagadorNDTest, ModeloDoGrupoPorTabela)
{
    struct Caso {
        const char* tabela;
        const char* grupo;
        const char* tipoTarifa;
        QVariant sequencia;  // null: the group has no such table
        const char* padrao;
    };
    const Caso casos[] = {
        {"A", "XPT", "", 1, "200"},      // the deactivated model 2 is skipped
        {"R", "XPT", "", QVariant(), ""},
        {"A", "", "", QVariant(), ""},
        {"G", "XPT", "A", 1, ""},        // an air note: not the road-only set
        {"G", "XPT", "R", 2, ""},        // a road note: not the air-only set
        {"G", "XPT", "C", 1, ""},        // fractional: any set, in display order
        {"G", "PAD", "R", 1, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(caso.tabela, caso.grupo, caso.tipoTarifa).toStdString());
        const ModeloTarifaND m = ConsultaModeloTarifaND(main(), QLatin1String(caso.tabela), QLatin1String(caso.grupo),
                                                        QLatin1String(caso.tipoTarifa));
        EXPECT_EQ(m.existe, caso.sequencia.isValid());
        if (caso.sequencia.isValid()) {
            EXPECT_EQ(m.sequencia.toInt(), caso.sequencia.toInt());
        }
        EXPECT_EQ(m.padraoCubagem, QLatin1String(caso.padrao));
    }
    EXPECT_TRUE(RemetenteFobDirigidoND(main(), QStringLiteral("44444444000191")));
    EXPECT_FALSE(RemetenteFobDirigidoND(main(), QStringLiteral("11111111000191")));
}

TEST_F(TarifaPagadorNDTest, TiposOferecidosSeguemAsTarifasDoPagador)
{
    struct Caso {
        const char* pagador;
        QStringList tipos;
    };
    const Caso casos[] = {
        {"11111111000191", {"A"}},
        {"22222222000191", {"A", "R", "C", "E"}},
        {"33333333000191", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pagador);
        TNotaDespacho nd(&main());
        novaND(nd, QStringLiteral("C"), QLatin1String(caso.pagador), {});
        DefineTarifaPagadorND(nd);
        EXPECT_EQ(nd.Contexto().Escolha.valores, caso.tipos);
    }
}

TEST_F(TarifaPagadorNDTest, RemetentePagaComSuaTarifaAereaEGeneralidade)
{
    TNotaDespacho nd(&main());
    novaND(nd, QStringLiteral("C"), QStringLiteral("11111111000191"), {});
    nd.DefineCalculada(true);
    DefineTarifaPagadorND(nd);
    EXPECT_EQ(texto(nd, "TIPO_TABELA"), QStringLiteral("A"));
    EXPECT_EQ(texto(nd, "SIG_GRUPOAEREA"), QStringLiteral("XPT"));
    EXPECT_EQ(texto(nd, "MOD_AEREA"), QStringLiteral("1"));
    EXPECT_EQ(texto(nd, "SIG_GRUPOGENERALIDADE"), QStringLiteral("XPT"));
    EXPECT_EQ(texto(nd, "MOD_GENERALIDADE"), QStringLiteral("1"));
    EXPECT_EQ(nd.Contexto().PadraoCubagemND, QStringLiteral("200"));
    EXPECT_TRUE(nd.Contexto().ExigeFatorCubagemND);
    EXPECT_EQ(nd.TarifaPagador.GrupoAlternativoPagador, QStringLiteral("XPT"));
    EXPECT_EQ(nd.TarifaPagador.GrupoAlternativoCliente, QStringLiteral("ALT"));
    EXPECT_FALSE(nd.Calculada());
    EXPECT_EQ(nd.TarifaPagador.RecarregaTarifaPagador, QStringLiteral("N"));
}

TEST_F(TarifaPagadorNDTest, TabelaPACUsaOGrupoAlternativoNaGeneralidade)
{
    TNotaDespacho nd(&main());
    novaND(nd, QStringLiteral("C"), QStringLiteral("11111111000191"), {});
    {
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("SIG_GRUPOAEREA")).setAsString(QStringLiteral("PAC"));
    }
    nd.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("N");
    DefineTarifaPagadorND(nd);
    EXPECT_EQ(nd.TarifaPagador.GrupoAlternativoPagador, QStringLiteral("ALT"));
    EXPECT_EQ(texto(nd, "SIG_GRUPOGENERALIDADE"), QStringLiteral("ALT"));
    EXPECT_EQ(texto(nd, "MOD_GENERALIDADE"), QStringLiteral("1"));
}

TEST_F(TarifaPagadorNDTest, DestinatarioComRemetenteFobDirigidoUsaATarifaDoRemetente)
{
    TNotaDespacho nd(&main());
    novaND(nd, QStringLiteral("F"), QStringLiteral("44444444000191"), QStringLiteral("55555555000191"));
    {
        TNotaDespacho::RegrasSuspensas suspensas(nd);
        nd.Qry_NotaDespacho->fieldByName(QStringLiteral("DECLARACAO")).setAsString(QStringLiteral("LOG"));
    }
    int saidasCidades = 0;
    nd.SaidasCidadesND = [&saidasCidades](TNotaDespacho&) { ++saidasCidades; };
    CarregaTarifaPagadorND(nd);
    EXPECT_EQ(nd.Contexto().FobDirigidoND, QStringLiteral("S"));
    EXPECT_EQ(texto(nd, "DECLARACAO"), QStringLiteral("LOG REMETENTE COM FOB DIRIGIDO."));
    EXPECT_EQ(texto(nd, "SIG_GRUPOAEREA"), QStringLiteral("XPT"));
    EXPECT_EQ(texto(nd, "SIG_GRUPORODOVIARIO"), QStringLiteral("000"));
    EXPECT_EQ(texto(nd, "MOD_AEREA"), QStringLiteral("1"));
    EXPECT_EQ(saidasCidades, 1);

    // A recipient that does not accept the rule is priced with its own tariff.
    runScript("update dbo.cliente set acordo_comercial = 'S' where codigo_cnpj_cpf = '55555555000191'");
    nd.Contexto().FobDirigidoND = QStringLiteral("N");
    nd.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    CarregaTarifaPagadorND(nd);
    EXPECT_EQ(nd.Contexto().FobDirigidoND, QStringLiteral("N"));
    EXPECT_EQ(texto(nd, "SIG_GRUPOAEREA"), QStringLiteral("PAD"));
}

TEST_F(TarifaPagadorNDTest, AvisoDeTarifaPadraoUmaVezPorTrocaDePagador)
{
    TNotaDespacho nd(&main());
    novaND(nd, QStringLiteral("C"), QStringLiteral("11111111000191"), {});
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(QStringLiteral("22222222000191"));
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("F"));
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
    ASSERT_EQ(nd.TarifaPagador.AvisaTarifaPadrao, QStringLiteral("S"));
    hook.answerNextMessage(QMessageBox::Ok);
    CarregaTarifaPagadorND(nd);
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.messages().front(), MensagemTarifaPadraoND());
    nd.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    CarregaTarifaPagadorND(nd);
    EXPECT_EQ(hook.messages().size(), 1u) << "shown once after a change of payer";

    // In quiet mode a road ND keeps the text with its key.
    ModoSilencioso = true;
    nd.TarifaPagador.AvisaTarifaPadrao = QStringLiteral("S");
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(QStringLiteral("R"));
    nd.AlteraTipoTabelaND();
    EXPECT_EQ(texto(nd, "SIG_GRUPORODOVIARIO"), QStringLiteral("PAD")) << "a change of kind resolves again";
    EXPECT_EQ(UltimaMensagemSilenciada, MensagemTarifaPadraoND() + QStringLiteral(" ND1-"));
}

TEST_F(TarifaPagadorNDTest, GrupoSemTabelaDoTipoDeixaOModeloVazio)
{
    runScript("update dbo.taraereamod set desativar = 'S' where sig_grupocliente = 'XPT'");
    TNotaDespacho nd(&main());
    novaND(nd, QStringLiteral("C"), QStringLiteral("22222222000191"), {});
    runScript("update dbo.taraereamod set desativar = 'S' where sig_grupocliente = 'PAD'");
    CarregaTarifaPagadorND(nd);
    EXPECT_EQ(texto(nd, "SIG_GRUPOAEREA"), QStringLiteral("000"));
    EXPECT_TRUE(texto(nd, "MOD_AEREA").isEmpty());
}

}  // namespace
