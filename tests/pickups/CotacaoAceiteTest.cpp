// The client's acceptance of quotations on the quotation screen: each becomes a pick-up order
// through the real pick-up screen (the first completed by the clerk, the next ones with its
// details) and is saved accepted and linked to it; and the quotation's mail in both forms.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UComporMail.h"
#include "parties/UCadCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UCadCotacao.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/net/Mime.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const char* const kCampineira = "33987654000100";
const char* const kAcmeBH = "11222333000262";
const char* const kJose = "12345678909";

class CotacaoAceiteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        RegistraFormsClientes();
        runScript("delete from dbo.cotacao_cubagem; delete from dbo.cotacao_historico; delete from dbo.coleta_log; "
                  "delete from dbo.coleta_cubagem; delete from dbo.coleta;");
        tela = new TFCadCotacao;
        tela->show();
    }
    void TearDown() override
    {
        for (QWidget* janela : QApplication::topLevelWidgets())
            if (qobject_cast<TFCadColeta*>(janela))
                janela->close();
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // A saved quotation of the Campinas client to Belo Horizonte, not accepted.
    void insereCotacao(int numero, const char* cifFob, const char* tipo, const char* destinatario = kAcmeBH)
    {
        runScript(QStringLiteral(
                      "insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, cif_fob, "
                      "  tipo_tarifa, sig_origem, sig_destino, cod_cid_origem, cod_cid_destino, qtde_vol, peso_real, peso_cubado, "
                      "  peso_taxado, vl_declarado, total_frete, contato, tp_conteudo, tp_embalagem, observacao, data_hora) "
                      "select %1, '%2', '%3', '%4', '%5', '%6', 'VCP', 'CNF', o.codigo, d.codigo, 2, 12, 20.04, 20.04, 10000, "
                      "  192.25, nullif('%7', ''), 'DOCUMENTOS', 'CAIXA', 'RETIRAR NA DOCA', localtimestamp - make_interval(secs => %1) "
                      "from dbo.cidade o, dbo.cidade d where o.descricao = 'CAMPINAS' and d.descricao = 'BELO HORIZONTE';"
                      "insert into dbo.cotacao_cubagem (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem, peso_real, comprimento, "
                      "  altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub) "
                      "values (%1, '%2', 1, 12, 50, 40, 30, 2, '167', 20.04, 20.04);")
                      .arg(numero)
                      .arg(QLatin1String(kCampineira),
                           QLatin1String(*cifFob == 'T' ? kJose : kCampineira), QLatin1String(destinatario), QLatin1String(cifFob),
                           QLatin1String(tipo), QStringLiteral("JOANA")));
    }
    // The history page of the Campinas client; without a payer shown, going to the page opens the
    // client lookup first.
    void abreHistorico()
    {
        if (tela->PageControl1->currentIndex() != 1 && tela->Edt_CGC->text().trimmed().isEmpty())
            korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QLatin1String(kCampineira));
        tela->PageControl1->setCurrentIndex(1);
        user::clearText(tela->EdtCnpj);
        user::typeText(tela->EdtCnpj, QLatin1String(kCampineira));
        tela->EdtCnpjExit();
    }
    // The clerk completes the pick-up order shown modally: date, recipient, requester, the
    // operation; saves it and leaves. Without `grava` the clerk leaves without saving.
    void completaColeta(const QString& dataHora, bool grava = true)
    {
        hook.answerDialog(QStringLiteral("TFCadColeta"), [this, dataHora, grava](QWidget& janela) {
            auto& coleta = dynamic_cast<TFCadColeta&>(janela);
            recebida.remetente = coleta.Documento().Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_REMETENTE")).asString();
            recebida.terceiro = coleta.Documento().Qry_Coleta->fieldByName(QStringLiteral("COD_CNPJ_CPF_TERCEIRO")).asString();
            recebida.linhasCubagem = coleta.Documento().Qry_Cubagem->recordCount();
            if (grava) {
                user::typeText(coleta.DbEdt_DataColeta, dataHora);
                user::typeText(coleta.DbEdt_NomeDestinatario, QStringLiteral("ACME BH RECEBIMENTO"));
                user::typeText(coleta.DbEdt_Solicitante, QStringLiteral("PEDRO"));
                korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexa"), QStringLiteral("1"));
                user::click(coleta.SB_Modal);
                user::click(coleta.Gravar);
                hook.answerMessageContaining(QStringLiteral("não foi impressa"), QMessageBox::No);
            }
            user::click(coleta.Sair);
            return 0;
        });
    }
    QString texto(const QString& sql, const QVariantList& valores = {}) { return valor(sql, valores).toString(); }
    void semPendencias()
    {
        for (const auto& sem : hook.unanswered())
            ADD_FAILURE() << "unanswered: " << sem.className.toStdString() << " " << sem.text.toStdString();
    }

    struct {
        QString remetente, terceiro;
        int linhasCubagem = -1;
    } recebida;
    QPointer<TFCadCotacao> tela;
};

// Three marked quotations: the clerk completes the first order only; the second and third are
// created with its date, requester and operation, saved and sent to print; its recipient name
// only where the recipient is the same. A road quotation gives a road order; every quotation
// ends accepted and linked to its own order.
TEST_F(CotacaoAceiteTest, LoteDeTresSoAPrimeiraColetaPeloAtendente)
{
    insereCotacao(9001, "C", "A");
    insereCotacao(9002, "C", "R");
    insereCotacao(9003, "C", "A", kJose);
    abreHistorico();
    ASSERT_EQ(tela->Documento().Qry_Historico->recordCount(), 3);
    for (int linha = 0; linha < 3; ++linha)
        user::doubleClickGridRow(tela->DBGrid1, linha);

    const QString quando = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 15:30");
    completaColeta(quando);
    // The client keeps pick-up points: each order's sender asks for one, and none is chosen.
    for (int ordem = 0; ordem < 3; ++ordem)
        hook.answerDialog(QStringLiteral("TFPesqSimplesPAB"), 0);
    // No report service answers here: each of the two orders sent to print says so.
    const QString semImpressao = QStringLiteral("Não foi possível obter a Ordem de Coleta.");
    hook.answerMessageContaining(semImpressao, QMessageBox::Ok).answerMessageContaining(semImpressao, QMessageBox::Ok);
    tela->A1->trigger();
    semPendencias();
    EXPECT_EQ(hook.pendingAnswers(), 0) << "one order by hand, two printed";

    EXPECT_EQ(recebida.remetente, QLatin1String(kCampineira));
    EXPECT_EQ(recebida.linhasCubagem, 1) << "the quotation's cubage row goes into the order";
    EXPECT_EQ(texto("select string_agg(h.cod_cotacao || ':' || c.tipo_tabela || ':' || to_char(c.data_hora_para_coleta, "
                    "'dd/MM/yyyy HH24:MI') || ':' || c.solicitante || ':' || c.nome_destinatario || ':' || c.observacao_nd, ' ' "
                    "order by h.cod_cotacao) from dbo.cotacao_historico h join dbo.coleta c on c.cod_grupoempresa = "
                    "h.cod_grupoempresa_coleta and c.numero_coleta = h.numero_coleta where h.aceita = 1"),
              QStringLiteral("9001:A:%1:PEDRO:ACME BH RECEBIMENTO:COTACAO N  9001 9002:R:%1:PEDRO:ACME BH RECEBIMENTO:COTACAO N  9002 "
                             "9003:A:%1:PEDRO:%2:COTACAO N  9003")
                  .arg(quando, texto(QStringLiteral("select left(nome, 40) from dbo.cliente where codigo_cnpj_cpf = :c"),
                                     {QLatin1String(kJose)})));
    EXPECT_EQ(valor(QStringLiteral("select count(distinct numero_coleta) from dbo.cotacao_historico")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_cubagem")).toInt(), 3);
    EXPECT_TRUE(tela->Documento().Modo.isEmpty());

    // Accepted now: a change is refused, and the linked order opens from the quotation.
    tela->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(tela->Documento().LocalizaNoHistorico(9002));
    tela->PageControl1->setCurrentIndex(0);
    const QString ligada = tela->EdtColeta->text();
    EXPECT_EQ(ligada, texto("select cod_grupoempresa_coleta || ' - ' || numero_coleta from dbo.cotacao_historico "
                            "where cod_cotacao = 9002"));
    ASSERT_TRUE(tela->BtnLoc_Coleta->isEnabled());
    user::click(tela->BtnLoc_Coleta);
    TFCadColeta* aberta = nullptr;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* coleta = qobject_cast<TFCadColeta*>(janela); coleta && coleta->isVisible())
            aberta = coleta;
    ASSERT_NE(aberta, nullptr);
    EXPECT_EQ(aberta->Documento().Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).asString(), ligada.section(QLatin1Char('-'), 1).trimmed());

    // Nothing marked: said so, nothing created.
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Nenhuma cotação selecionada!"), QMessageBox::Ok);
    tela->A1->trigger();
    semPendencias();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(), 3);
}

// One quotation paid by a third party, accepted by ticking the box: the order takes the payer
// as third party and sender and recipient from their edits. Leaving the order's screen without
// an order keeps the quotation saved, not accepted, in change; the next tick accepts it.
TEST_F(CotacaoAceiteTest, AceiteUnicoComTerceiroEDesistencia)
{
    insereCotacao(9101, "T", "A");
    abreHistorico();
    user::click(tela->Alterar);
    ASSERT_EQ(tela->Documento().Modo, QStringLiteral("A"));
    ASSERT_TRUE(tela->ChkbxAceitaCli->isEnabled());

    completaColeta(QString(), false);
    user::click(tela->ChkbxAceitaCli);
    semPendencias();
    EXPECT_EQ(recebida.terceiro, QLatin1String(kCampineira));
    EXPECT_EQ(recebida.remetente, QLatin1String(kJose));
    EXPECT_EQ(tela->Documento().Modo, QStringLiteral("A"));
    EXPECT_EQ(texto("select aceita || '/' || coalesce(numero_coleta::text, '-') from dbo.cotacao_historico"), QStringLiteral("0/-"));
    EXPECT_TRUE(tela->DetalhesColeta.vazios());

    const QString quando = QDate::currentDate().addDays(2).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 09:00");
    completaColeta(quando);
    if (tela->ChkbxAceitaCli->isChecked())
        user::click(tela->ChkbxAceitaCli);
    user::click(tela->ChkbxAceitaCli);
    semPendencias();
    EXPECT_EQ(texto("select h.aceita || '/' || c.pagador || '/' || c.cod_cnpj_cpf_terceiro || '/' || c.cod_cnpj_cpf_remetente || '/' "
                    "|| c.cod_cnpj_cpf_destinatario from dbo.cotacao_historico h join dbo.coleta c on c.numero_coleta = h.numero_coleta "
                    "and c.cod_grupoempresa = h.cod_grupoempresa_coleta"),
              QStringLiteral("1/T/%1/%2/%3").arg(QLatin1String(kCampineira), QLatin1String(kJose), QLatin1String(kAcmeBH)));
    EXPECT_TRUE(tela->ChkbxAceitaCli->isChecked());
    EXPECT_EQ(tela->DetalhesColeta.dataHora, quando) << "kept for the next acceptance of this screen";

    // A note issued for that order shows on the history page under the quotation.
    runScript("delete from dbo.nota_despacho where numero_nd = 880101;"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cod_grupoempresa_coleta, cod_coleta, valor_tot_frete_nd) "
              "select cod_grupoempresa_coleta, 880101, cod_grupoempresa_coleta, numero_coleta, 201.5 from dbo.cotacao_historico");
    abreHistorico();
    user::processEvents();
    ASSERT_EQ(tela->DBGridND->dataset()->recordCount(), 1);
    EXPECT_EQ(tela->DBGridND->dataset()->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 880101);

    // The next quotation starts not accepted.
    hook.answerMessageContaining(QStringLiteral("mesmo cliente"), QMessageBox::No);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QLatin1String(kCampineira), true);
    user::click(tela->Incluir);
    EXPECT_FALSE(tela->ChkbxAceitaCli->isChecked());
    EXPECT_TRUE(tela->EdtColeta->text().isEmpty());
    semPendencias();
}

// "Enviar E-mail": with "Mail"/"COTACAO" "true" the program's mail window opens with the plain
// body for the client's seller and the screen's copy list; without the key an unsent message
// file with the HTML body is written.
TEST_F(CotacaoAceiteTest, EmailNasDuasFormas)
{
    insereCotacao(9201, "C", "A");
    runScript(QStringLiteral("insert into dbo.vendedor (codigo, nome, email) values (71, 'CARLA VENDAS', 'carla@korvelta.test') "
                             "on conflict do nothing;"
                             "delete from dbo.vendedor_cliente where cod_cnpj_cpf = '%1';"
                             "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) values (71, '%1');"
                             "insert into dbo.configemail (dsform, cdsessao, emaillist) values "
                             "('FCadCotacao', 'EmailClick', 'sac@korvelta.test;gerencia@korvelta.test');")
                  .arg(QLatin1String(kCampineira)));
    abreHistorico();
    const QString assunto = QStringLiteral("Cotação de Frete para ") + tela->EdtRazao->text() + QStringLiteral(" Trecho VCP / CNF");

    GravaIni(QStringLiteral("Mail"), QStringLiteral("COTACAO"), QStringLiteral("TRUE"));
    QString para, copia, titulo, corpo;
    hook.answerDialog(QStringLiteral("TFComporMail"), [&](QWidget& janela) {
        auto& mail = dynamic_cast<TFComporMail&>(janela);
        para = mail.EdtPara->text();
        copia = mail.EdtCC->text();
        titulo = mail.EdtAssunto->text();
        corpo = mail.EdtMensagem->toPlainText();
        return 0;
    });
    tela->EnviarEmail1->trigger();
    semPendencias();
    EXPECT_EQ(para, QStringLiteral("carla@korvelta.test"));
    EXPECT_EQ(copia, QStringLiteral("sac@korvelta.test; gerencia@korvelta.test"));
    EXPECT_EQ(titulo, assunto);
    EXPECT_EQ(corpo, tela->Documento().CorpoEmailHistorico(tela->Documento().NomePagadorHistorico(), true).join(QLatin1Char('\n')));
    EXPECT_TRUE(corpo.contains(QStringLiteral("Solicitante / Contato: JOANA")));

    ApagaChaveIni(QStringLiteral("Mail"), QStringLiteral("COTACAO"));
    const QDir pasta(PastaSistema());
    const QStringList antes = pasta.entryList({QStringLiteral("email*.eml")});
    tela->EnviarEmail1->trigger();
    const QStringList depois = pasta.entryList({QStringLiteral("email*.eml")});
    ASSERT_EQ(depois.size(), antes.size() + 1);
    QFile arquivo(pasta.filePath(depois.last()));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bruto = arquivo.readAll();
    EXPECT_TRUE(bruto.contains("<BODY bgColor=3D#ffffff>")) << "the HTML part goes quoted-printable";
    const korv::net::MensagemLida lida = korv::net::LeMensagemMime(bruto);
    ASSERT_TRUE(lida.valida);
    EXPECT_EQ(lida.assunto, assunto);
    QString html;
    for (const korv::net::ParteLida& parte : lida.partes)
        if (parte.tipo == QLatin1String("text/html"))
            html = QString::fromUtf8(parte.conteudo);
    EXPECT_EQ(html.trimmed(),
              tela->Documento().CorpoEmailHistorico(tela->Documento().NomePagadorHistorico(), false).join(QLatin1Char('\n')));
}

// The client register opened from the payer's box: the client it shows when closed becomes the
// payer, with its places; closed without one, the payer stays.
TEST_F(CotacaoAceiteTest, CadastroDeClienteDaOPagador)
{
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QLatin1String(kCampineira), true);
    user::click(tela->Incluir);
    ASSERT_EQ(tela->Documento().Modo, QStringLiteral("I"));
    for (const char* cnpj : {kCampineira, ""}) {
        hook.answerDialog("TFCadCliente", [this, cnpj](QWidget& janela) {
            auto& cadastro = dynamic_cast<TFCadCliente&>(janela);
            if (*cnpj) {
                korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QLatin1String(cnpj));
                user::click(cadastro.Pesquisar);
            }
            user::click(cadastro.Sair);
            return 0;
        });
        user::click(tela->SB_CadClienteRem);
        EXPECT_EQ(tela->Edt_CGC->text(), QLatin1String(kCampineira)) << cnpj;
        EXPECT_EQ(tela->edtCidOrig->text(), QStringLiteral("CAMPINAS")) << cnpj;
    }
    semPendencias();
}

}  // namespace
