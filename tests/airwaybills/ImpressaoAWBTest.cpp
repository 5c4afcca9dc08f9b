// The waybill's print command without a window: the paths of the waybill mode (labels only,
// nothing ticked, a bag without seal, the carrier's report form or spreadsheet minute, a form that
// cannot be had), the label range checks, the road-manifest mode's checks in their order, the
// transit refusal, a refused save, and the formulas of the standard and TAM requisition forms.
#include <gtest/gtest.h>

#include <QFile>

#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/UFormularioAWB.h"
#include "airwaybills/modelo/UImpressaoAWB.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// Runs the print command against a real database, with every effect on the outside replaced by a
// recording function. SetUp opens waybill 5550001 in a TAWB, builds the TImpressaoAWB on it and
// wires the callbacks. A case sets the options in Painel, calls Imprimir1Click() and compares what
// was recorded: feito holds the actions in the order they happened, mensagens the texts shown,
// pedidos the reports requested. Whole lists are compared, so an extra, missing or misplaced step
// fails the case. The resposta and ausentes fields steer the answers given back.
class ImpressaoAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The agent at REC is replaced by one with known data because the form's formulas print
        // its name and CGC. CT-e rows of the four notes are deleted because one left by an earlier
        // case would make the MDF-e compulsory.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() + awbtest::fixturaImpressao() +
                  "update dbo.transportadora set nome_formulario_awb = 'AWB_PADRAO.rpt', nome_formulario_awb_requisicao = null "
                  "  where sigla = 'CAR';"
                  "update dbo.grupoempresa set seguradora = 'SEGURA SA', apolice = 'AP-77' where codigo = 1;"
                  "delete from dbo.agente where sigla = 'REC';"
                  "insert into dbo.agente (sigla, nome, cgc, insc_est, cod_cidade) select 'REC', 'AGENTE REC', '12345678000199', "
                  "  '998877', cod_cidade from dbo.siglaaerea where sigla = 'REC';"
                  "delete from dbo.cte where numero_nd between 9001 and 9004;");
        awb = std::make_unique<TAWB>(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
        awb->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // Questions go into the same list as messages, so a case can prove that none was asked;
        // the answer is whatever resposta holds at that moment.
        awb->Tela.pergunta = [this](const QString& texto) {
            mensagens << texto;
            return resposta;
        };
        // The waybill is opened before the print command is built on it. Cases that alter the row
        // by script call abre() again to bring the change into the object.
        abre();
        impressao = std::make_unique<TImpressaoAWB>(*awb);
        TelaImpressaoAWB& t = impressao->Tela;
        t.pasta = pasta.path();
        t.fechaPainel = [this] { feito << QStringLiteral("fecha"); };
        t.foco = [this](FocoImpressaoAWB f) { feito << (f == FocoImpressaoAWB::NrIni ? QStringLiteral("foco ini") : QStringLiteral("foco fim")); };
        // Adds up the start marks of both label languages, so the entry ends in the number of
        // labels whichever printer is chosen: five labels for port Label read "etiquetas Label 5".
        t.escrevePorta = [this](const QString& porta, const QByteArray& bytes) {
            feito << QStringLiteral("etiquetas %1 %2").arg(porta).arg(bytes.count("^XA") + bytes.count("\x02L"));
            ResultadoImpressao r;
            r.ok = true;
            return r;
        };
        // Reports a download as failed when the file name is listed in ausentes, which is how a
        // case simulates a form that cannot be had.
        t.baixaRelatorio = [this](const QString& arquivo) {
            feito << QStringLiteral("baixa ") + QFileInfo(arquivo).fileName();
            return !ausentes.contains(QFileInfo(arquivo).fileName());
        };
        t.imprimeRelatorio = [this](const PedidoRelatorioAWB& p) {
            pedidos << p;
            feito << QStringLiteral("relatorio ") + QFileInfo(p.arquivo).fileName();
        };
        // Takes the spreadsheet model from the source tree, so KORVELTA_SOURCE_DIR must be set.
        // The old target is removed first because QFile::copy refuses to overwrite an existing
        // file.
        t.minuta.baixaModelo = [this](const QString& nome, const QString& destino, QString&) {
            feito << QStringLiteral("modelo ") + nome;
            QFile::remove(destino);
            return QFile::copy(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/webapp/modelos/SisRel45/") + nome, destino);
        };
        t.minuta.abre = [this](const QString& arquivo) { feito << QStringLiteral("abre ") + QFileInfo(arquivo).suffix(); };
        // Only records the call and stores no MDF-e, so a check repeated afterwards still finds
        // none.
        t.geraMDFe = [this] { feito << QStringLiteral("mdfe"); };
        t.sessaoWeb = [] { return QStringLiteral("SESSAO"); };
        impressao->Painel.porta = QStringLiteral("Label");
    }
    // Reverse order of construction: the print command works on *awb, and the waybill on the
    // session's database, so each goes before what it depends on.
    void TearDown() override
    {
        impressao.reset();
        awb.reset();
        SessaoTest::TearDown();
    }
    void abre() { awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("5550001"), false); }
    // Reads the stored row, not the object, so it proves that a status change reached the
    // database.
    QString status() { return valor(QStringLiteral("select status from dbo.awb where awb = '5550001'")).toString(); }

    QTemporaryDir pasta;
    std::unique_ptr<TAWB> awb;
    std::unique_ptr<TImpressaoAWB> impressao;
    QStringList mensagens, feito, ausentes;
    QList<PedidoRelatorioAWB> pedidos;
    bool resposta = true;
};

const QString kPergunta = QStringLiteral("As Informações de Peso e Volumes estão corretos?");

// Without a volume range, all 5 volumes of the waybill get a label. The status moves from L to T
// even though no form is printed, and the weight question is asked once.
TEST_F(ImpressaoAWBTest, SoEtiquetasImprimeTodosOsVolumesEPoeEmTransito)
{
    PainelImpressaoAWB& p = impressao->Painel;
    p.awb = false;
    p.selecao = false;
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("etiquetas Label 5")}));
    EXPECT_EQ(mensagens, QStringList{kPergunta});
    EXPECT_EQ(status(), QStringLiteral("T"));
}

// With nothing to print the command still succeeds, but it asks nothing and leaves the status at
// L.
TEST_F(ImpressaoAWBTest, NadaMarcadoSoFechaOPainel)
{
    PainelImpressaoAWB& p = impressao->Painel;
    p.awb = p.etiquetas = p.selecao = p.wzt = false;
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, QStringList{QStringLiteral("fecha")});
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("L"));
}

// Two refusals in sequence: a bag whose seal is null stops before the question, and one whose seal
// is an empty string gets as far as the question and stops on the answer no. Both return false and
// leave the status untouched.
TEST_F(ImpressaoAWBTest, SacoSemLacreERespostaNaoParamAntesDeImprimir)
{
    impressao->Painel.selecao = false;
    runScript("update dbo.awb set embalagem = 'SACO PLASTICO', lacre = null where awb = '5550001';");
    abre();
    EXPECT_FALSE(impressao->Imprimir1Click());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Obrigatório Preenchimento do Campo Lacre. Impressão Cancelada")});
    runScript("update dbo.awb set lacre = '' where awb = '5550001';");  // a seal typed empty is a value
    abre();
    // Only the messages are cleared; feito keeps the first attempt's entry, hence the two "fecha"
    // expected below.
    mensagens.clear();
    resposta = false;
    EXPECT_FALSE(impressao->Imprimir1Click());
    EXPECT_EQ(mensagens, QStringList{kPergunta});
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("fecha")})) << "the panel closes before both";
    EXPECT_EQ(status(), QStringLiteral("L"));
}

// The waybill has 5 volumes, so a range of 3 to 6 is refused with the focus on the final number
// and no "fecha", leaving the panel open for correction. With 3 to 5 the panel closes and 5 - 3 +
// 1 = 3 labels are printed.
TEST_F(ImpressaoAWBTest, FaixaDeVolumesConferidaAntesDeFecharOPainel)
{
    PainelImpressaoAWB& p = impressao->Painel;
    p.nrIni = QStringLiteral("3");
    p.nrFim = QStringLiteral("6");
    EXPECT_FALSE(impressao->Imprimir1Click());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("O nº do volume Final é Inválido!\rPor favor verifique.")});
    EXPECT_EQ(feito, QStringList{QStringLiteral("foco fim")});
    p.nrFim = QStringLiteral("5");
    p.awb = false;
    feito.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("etiquetas Label 3")}));
}

// The standard form: labels, the report with the waybill bound as parameters, the formulas of
// a prepaid waybill (the agent's 14-digit CGC: a company contributor of another state).
TEST_F(ImpressaoAWBTest, FormularioPadraoDaCompanhiaComSuasFormulas)
{
    impressao->Painel.selecao = false;
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("etiquetas Label 5"), QStringLiteral("baixa AWB_PADRAO.rpt"),
                                  QStringLiteral("relatorio AWB_PADRAO.rpt")}));
    ASSERT_EQ(pedidos.size(), 1);
    const PedidoRelatorioAWB& r = pedidos[0];
    // The report receives only the waybill's key as parameters, in this order; the other values on
    // the form travel as formulas.
    EXPECT_EQ(r.parametros, (QList<std::pair<QString, QVariant>>{{QStringLiteral("sig_transportadora"), QStringLiteral("CAR")},
                                                                 {QStringLiteral("awb"), QStringLiteral("5550001")}}));
    EXPECT_FALSE(r.paisagem);
    // Each entry must match a whole formula. The invoices of both notes, 101 to 103 and 104 to
    // 108, are joined into one list that fits in Notas_Fiscais, so Notas_Fiscais2 is expected to
    // be present and empty.
    for (const char* formula : {"nome1=ACME COMPONENTES ELETRONICOS LTDA", "uf1=SP", "nome2=AGENTE REC", "CGC2=12345678000199",
                                "CFOP=6353", "seguradora=SEGURA SA", "apolice=AP-77",
                                "Notas_Fiscais=101, 102, 103, 104, 105, 106, 107, 108", "Notas_Fiscais2="})
        EXPECT_TRUE(r.formulas.contains(QLatin1String(formula))) << formula << "\n" << r.formulas.join(u'|').toStdString();
    EXPECT_EQ(status(), QStringLiteral("T"));
}

// Checks how the form's file name chooses the path: a lower-case xls or xlsx extension means a
// spreadsheet minute, and the comparison is case-sensitive. It needs no database, so it runs
// without the fixture.
TEST(FormularioAWB, FormulasDoConsignatarioPorTipoDePessoa)
{
    EXPECT_TRUE(FormularioEhPlanilha(QStringLiteral("MINUTAGOL.xls")));
    EXPECT_TRUE(FormularioEhPlanilha(QStringLiteral("MINUTAGOL.xlsx")));
    EXPECT_FALSE(FormularioEhPlanilha(QStringLiteral("MINUTAGOL.XLS"))) << "capitals are a report file";
}

// Calls the formula builder directly with a hand-filled entry, so no print is run. With frap "S"
// the second party is the customer given in the entry, JOSE, whereas the stored waybill with frap
// "N" prints the agent at the destination.
TEST_F(ImpressaoAWBTest, FormulasDoClienteDoAWBEDaRequisicaoTAM)
{
    EntradaFormularioAWB e;
    e.transportadora = QStringLiteral("CAR");
    e.awb = QStringLiteral("5550001");
    e.destino = QStringLiteral("REC");
    e.frap = QStringLiteral("S");
    e.cnpjExpedidor = QStringLiteral("11222333000181");
    e.nomeCliente = QStringLiteral("JOSE");
    e.cnpjCliente = QStringLiteral("12345678901");
    e.inscEst = QStringLiteral("");
    e.estado = QStringLiteral("SP");
    e.grupo = 1;
    QStringList f = FormulasFormularioAWB(main(), e);
    EXPECT_TRUE(f.contains(QStringLiteral("nome2=JOSE")));
    EXPECT_TRUE(f.contains(QStringLiteral("uf2=SP")));
    EXPECT_TRUE(f.contains(QStringLiteral("CFOP=5357"))) << "a person (11 digits) in the shipper's state";

    // The TAM requisition with every switch "N" still prints the payer, insurance and invoices.
    runScript("create or replace function dbo.stored_impressao_awb_campos(sig_transportadora varchar(3), awb varchar(20), "
              "inout imprime_remetente varchar(1), inout imprime_destinatario varchar(1), inout imprime_expedidor varchar(1), "
              "inout imprime_recebedor varchar(1)) language sql as $$ select 'N'::varchar(1), 'N'::varchar(1), 'N'::varchar(1), "
              "'N'::varchar(1) $$;");
    e.requisicaoTAM = true;
    f = FormulasFormularioAWB(main(), e);
    EXPECT_FALSE(f.contains(QStringLiteral("nome1=ACME COMPONENTES ELETRONICOS LTDA")));
    // The list is joined to search for the label anywhere, since an exact lookup would miss a
    // Recebedor line that has a value.
    EXPECT_FALSE(f.join(u'|').contains(QLatin1String("Recebedor=")));
    // The lookup compares whole entries, so the space before the equals sign in "EnderecoTomador
    // =" is part of what is expected.
    for (const char* formula : {"Tomador=ACME COMPONENTES ELETRONICOS LTDA", "EnderecoTomador =DAS INDUSTRIAS",
                                "seguradora=SEGURA SA", "Notas_Fiscais=101, 102, 103, 104, 105, 106, 107, 108"})
        EXPECT_TRUE(f.contains(QLatin1String(formula))) << formula << "\n" << f.join(u'|').toStdString();
}

// Three prints of one waybill with different carrier forms. The form name is changed in the
// database without reopening the waybill, so it has to be read at each print. The first print
// already sets the waybill in transit, and the later ones are still accepted.
TEST_F(ImpressaoAWBTest, MinutaXlsxSemBaixarRelatorioEFormularioAusenteImprimeOManifesto)
{
    runScript("update dbo.transportadora set nome_formulario_awb = 'MINUTA_AWB.xlsx' where sigla = 'CAR';");
    PainelImpressaoAWB& p = impressao->Painel;
    p.etiquetas = p.selecao = false;
    EXPECT_TRUE(impressao->Imprimir1Click());
    // A spreadsheet form goes through the minute's own callbacks: no "baixa" or "relatorio" entry
    // may appear.
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("modelo MINUTA_AWB.xlsx"), QStringLiteral("abre xlsx")}));

    // Without its form file the road manifest is printed in its place, one copy.
    runScript("update dbo.transportadora set nome_formulario_awb = 'SEMFORM.rpt' where sigla = 'CAR';");
    ausentes << QStringLiteral("SEMFORM.rpt");
    feito.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("baixa SEMFORM.rpt"),
                                  QStringLiteral("baixa Manifesto_Rodoviario_Proc.rpt"),
                                  QStringLiteral("relatorio Manifesto_Rodoviario_Proc.rpt")}));
    // The spreadsheet print adds no report request, so the only one here is the substitute
    // manifest.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].copias, 1);
    EXPECT_TRUE(pedidos[0].paisagem);
    EXPECT_EQ(pedidos[0].formulas, QStringList{QStringLiteral("AWB_BARRAS=\"*5550001*\"")});

    // A carrier without any form.
    runScript("update dbo.transportadora set nome_formulario_awb = null where sigla = 'CAR';");
    mensagens.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    // Only the last message is compared because the weight question comes before it.
    EXPECT_EQ(mensagens.last(), QStringLiteral("Não Existe Formulário para Esta Companhia."));
}

// Without its form, a waybill whose notes travel on an authorised CT-e needs its MDF-e: with the
// MDF-e box it is issued and the check asked again; without it the refusal is shown.
TEST_F(ImpressaoAWBTest, FormularioAusenteComCTeExigeOMDFe)
{
    // The CT-e is attached to note 9001, one of the two notes on the waybill, and that alone is
    // enough to block the substitute manifest.
    runScript("update dbo.transportadora set nome_formulario_awb = 'SEMFORM.rpt' where sigla = 'CAR';"
              "insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status) values "
              "  ('35260300000000000000570020000090011000090010', 1, 9001, '02', '<cte/>', 100);");
    ausentes << QStringLiteral("SEMFORM.rpt");
    PainelImpressaoAWB& p = impressao->Painel;
    p.etiquetas = p.selecao = false;
    p.mdfe = true;
    EXPECT_TRUE(impressao->Imprimir1Click());
    // The MDF-e is requested after the form fails to download, and the manifest's report file is
    // not even fetched. The command returns true although nothing was printed.
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("baixa SEMFORM.rpt"), QStringLiteral("mdfe")}));
    EXPECT_EQ(mensagens.last(), QStringLiteral("MDF-e não emitido!")) << "the stand-in issued none";
    p.mdfe = false;
    feito.clear();
    mensagens.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("baixa SEMFORM.rpt")}));
    EXPECT_EQ(mensagens, (QStringList{kPergunta, QStringLiteral("MDF-e não emitido!")}));
    EXPECT_TRUE(pedidos.isEmpty());
}

// The road-manifest mode: its checks in their order, then the transit status and the manifest in
// two copies.
TEST_F(ImpressaoAWBTest, ModoManifestoConfereNaOrdemEImprimeDuasVias)
{
    // The driver and vehicle are registered now so that the final vehicle check fails only because
    // of the plate set in the last step.
    runScript("insert into dbo.motorista (cpf, nome) values ('12345678909', 'MOTORISTA TESTE') on conflict do nothing;"
              "insert into dbo.veiculo (placa, nome) values ('ABC1234', 'CAMINHAO') on conflict do nothing;");
    awb->TotalAWB = QStringLiteral("150,00");
    PainelImpressaoAWB& p = impressao->Painel;
    p.modoManifesto = true;
    p.etiquetas = p.selecao = false;
    // One step of the sequence: muda cures the previous refusal and, where needed, sets up the
    // next, and mensagem is the refusal then expected.
    struct Passo {
        std::function<void()> muda;
        QString mensagem;
    };
    // The steps build on each other and cannot be reordered or run alone. The first changes
    // nothing and meets the first check; the fourth supplies the toll data but makes the freights
    // 100,00 + 50,01 = 150,01 against a value of 150,00. In the last, the message names XYZ9999
    // although the panel still holds ABC1234, so the vehicle check goes by the waybill's own
    // plate.
    const Passo passos[] = {
        {[] {}, QStringLiteral("Informe o frete origem e o frete destino!")},
        {[&] { p.freteOrigem = QStringLiteral("100,00"); p.freteDestino = QStringLiteral("50,00"); },
         QStringLiteral("Informe os dados do Motorista e do Veículo!")},
        {[&] { p.cpfMotorista = QStringLiteral("12345678909"); p.placa = QStringLiteral("ABC1234"); },
         QStringLiteral("Informe os dados do Pedágio!")},
        {[&] { p.cartaoPedagio = QStringLiteral("C-1"); p.valorPedagio = QStringLiteral("12,00"); p.freteDestino = QStringLiteral("50,01"); },
         QStringLiteral("A soma do frete origem e frete destino deve ser igual ao valor do AWB!")},
        {[&] { p.freteDestino = QStringLiteral("cinquenta"); }, QStringLiteral("O frete origem e o frete destino devem ser valores numéricos!")},
        {[&] { p.freteDestino = QStringLiteral("50,00"); runScript("update dbo.awb set data_previsao_chegada = null where awb = '5550001';"); abre(); },
         QStringLiteral("A impressão do manifesto não é permitida se a data de previsão de chegada do AWB não estiver informada!")},
        {[&] { runScript("update dbo.awb set data_previsao_chegada = now(), placa_veiculo = 'XYZ9999', cpf_motorista = '12345678909' "
                         "where awb = '5550001';"); abre(); },
         QStringLiteral("Veículo XYZ9999 não cadastrado ou inativo!")},
    };
    // Exactly one message is expected at each step, which shows that the first failed check ends
    // the command and later ones are not reached.
    for (const Passo& passo : passos) {
        passo.muda();
        mensagens.clear();
        EXPECT_FALSE(impressao->Imprimir1Click()) << passo.mensagem.toStdString();
        EXPECT_EQ(mensagens, QStringList{passo.mensagem});
    }
    EXPECT_TRUE(feito.isEmpty()) << "the panel stays open";
    runScript("update dbo.awb set placa_veiculo = 'ABC1234' where awb = '5550001';");
    abre();
    mensagens.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    // An empty list also means that this mode does not ask the weight and volumes question.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(status(), QStringLiteral("T"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].copias, 2);
    // With the MDF-e box the MDF-e is issued instead of the report.
    p.mdfe = true;
    feito.clear();
    EXPECT_TRUE(impressao->Imprimir1Click());
    EXPECT_EQ(feito, (QStringList{QStringLiteral("fecha"), QStringLiteral("mdfe")}));
}

// Two failures beyond the panel's own checks: the change to transit is refused for a cancelled
// waybill, and then a pending change cannot be saved.
TEST_F(ImpressaoAWBTest, ManifestoMostraARecusaDoTransitoERecusaDaGravacaoParaOComando)
{
    PainelImpressaoAWB& p = impressao->Painel;
    p.modoManifesto = true;
    p.awb = false;  // the manifest's checks are skipped
    p.selecao = false;
    runScript("update dbo.awb set status = 'C' where awb = '5550001';");
    abre();
    EXPECT_FALSE(impressao->Imprimir1Click());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Impossível colocar em trânsito. O AWB esta Cancelado.")});
    EXPECT_TRUE(pedidos.isEmpty());

    // A waybill left in change whose save is refused prints nothing.
    runScript("update dbo.awb set status = 'L' where awb = '5550001';");
    abre();
    // Puts the waybill in change with the destination ZZZ, which the save refuses. The print
    // command has to save first, so it stops there.
    awb->Acao = QStringLiteral("A");
    awb->Qry_Awb->edit();
    awb->Qry_Awb->fieldByName(QStringLiteral("SIG_DESTINO")).setValue(QStringLiteral("ZZZ"));
    mensagens.clear();
    feito.clear();
    EXPECT_FALSE(impressao->Imprimir1Click());
    EXPECT_EQ(mensagens.size(), 1) << mensagens.join(u'|').toStdString();
    // The save comes before everything else: not even the panel is closed, and the stored status
    // stays at L.
    EXPECT_TRUE(feito.isEmpty());
    EXPECT_EQ(status(), QStringLiteral("L"));
}

}  // namespace
