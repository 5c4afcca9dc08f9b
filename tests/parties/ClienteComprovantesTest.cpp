// The client's required documents as a clerk keeps them on the client screen: requirements per
// service and rule added and removed at once, the senders of the one selected, the list written
// back by the client's save in its own transaction, the delivery receipt's "Exceções" behind the
// save, the "Especifica Cliente" right; and how the pick-up order reads the requirements.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteComprovantes.h"
#include "parties/UComprovEntregaExcecao.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

const QString kCliente = QStringLiteral("11444777000242");
const QString kRemetente = QStringLiteral("11444777000323");
// A client named as a sender is not deleted: the suite's clients are freed of it first.
const QString kLimpaRemetentes = QStringLiteral(
    "delete from dbo.cliente_comprovantes_remetente where left(codigo_cnpj_cpf_remetente, 8) = '11444777';");

class ClienteComprovantesTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Cliente");
        // The required documents are kept under the commercial agreement right.
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QStringLiteral("Acordo Comercial"));
        LimpaRetornoPesquisa(1, 10);
        runScript(QStringLiteral(
                      "%3"
                      "delete from dbo.servico where left(cd_cnpj_cpf, 8) = '11444777';"
                      "delete from dbo.acessonivel4menu where usuario = 'OPERADOR' and desc_nivel4 = "
                      "  'ESPECIFICA CLIENTE';"
                      "delete from dbo.cliente where left(codigo_cnpj_cpf, 8) = '11444777';"
                      "insert into dbo.cliente (codigo_cnpj_cpf, nome, insc_est, endereco, endereco_nr, cep, cod_cidade,"
                      "  cod_cnpj_cpf_cob, end_cob, end_cob_nr, cep_cob, cod_cidade_cob)"
                      " select v.c, v.n, 'ISENTO', 'PAULISTA', '900', '01310100', d.codigo, v.c, 'PAULISTA', '900',"
                      "  '01310100', d.codigo"
                      "  from (values ('%1', 'COMPANHIA MATRIZ SA'), ('%2', 'COMPANHIA FILIAL SA')) v (c, n)"
                      "  cross join (select dbo.getcidade('SÃO PAULO', 'SP') as codigo) d;"
                      "insert into dbo.servico (cd_cnpj_cpf, ds_servico) values ('%2', 'AEREO EXPRESSO');")
                      .arg(kCliente, kRemetente, kLimpaRemetentes));
        m_servico = valor(QStringLiteral("select id_servico from dbo.servico where cd_cnpj_cpf = :c"), {kRemetente})
                        .toInt();
    }
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        runScript(kLimpaRemetentes);
        SessaoTest::TearDown();
    }
    // The client shown, on its page of required documents.
    TFCadCliente& abreCliente(const QString& cnpj)
    {
        auto* tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        abertas << tela;
        tela->CnpjCpfPesquisa = cnpj;
        tela->PesquisarClick();
        tela->pgCtrlComprovEntrega->setCurrentWidget(tela->tsOutros);
        tela->pgCtrlOutros->setCurrentWidget(tela->Comprovantes);
        return *tela;
    }
    void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
    }
    void exige(TComprovantesCliente& p, const QString& documento, const QString& servico, bool nd, bool coleta)
    {
        escolhe(p.cbDocumento, documento);
        escolhe(p.cbServico, servico);
        p.ck_ND->setChecked(nd);
        p.ck_Coleta->setChecked(coleta);
        user::click(p.Bit_IncluiDocumento);
    }
    QString lista(const QString& cnpj = kCliente)
    {
        return valor(QStringLiteral("select string_agg(d.sigla_docto || '/' || c.id_servico || '/' || c.id_regra || '/' "
                                    "|| c.tp_nd || '/' || c.tp_coleta, ' ' order by d.sigla_docto, c.id_servico) "
                                    "from dbo.cliente_comprovantes c join dbo.docto_diversos d using (id_docto) "
                                    "where c.codigo_cnpj_cpf = :c"),
                     {cnpj})
            .toString();
    }
    QString grade(korv::db::Dataset& dados, const char* coluna)
    {
        QStringList valores;
        for (dados.first(); !dados.eof(); dados.next())
            valores << dados.fieldByName(QLatin1String(coluna)).asString();
        dados.first();
        return valores.join('|');
    }
    QString recusa(const QString& sql)
    {
        try {
            runScript(sql);
        } catch (const std::exception& erro) {
            return QString::fromUtf8(erro.what());
        }
        return {};
    }
    QString servico() const { return QStringLiteral("AEREO EXPRESSO - %1").arg(m_servico); }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    int m_servico = 0;
    QList<QPointer<QWidget>> abertas;
};

// "Todos - 0" is stored as service 0 and listed "TODOS"; a service of the client's CNPJ root is
// offered and listed by its name; a duplicate or a requirement for nothing is refused and the list
// stays; a new client's requirements wait for its save; removing takes the selected row.
TEST_F(ClienteComprovantesTest, RequirementsAreAddedAndRemovedAtOnce)
{
    auto& tela = abreCliente(kCliente);
    TComprovantesCliente& p = *tela.Comprovantes;
    EXPECT_FALSE(p.Bit_IncluiDocumento->isEnabled()) << "browsing";
    user::click(tela.Alterar);
    EXPECT_EQ(p.cbServico->itemText(0), "Todos - 0");
    EXPECT_EQ(p.cbServico->itemText(1), servico()) << "the services of the CNPJ root";
    EXPECT_EQ(p.cbRegra->currentText(), "SEMPRE - 0");
    exige(p, "DANFE - DANFE ASSINADO", "Todos - 0", true, false);
    escolhe(p.cbRegra, "QUANDO O CLIENTE FOR O REMETENTE - 2");
    exige(p, "CANH - CANHOTO DE NOTA FISCAL", servico(), false, true);
    ASSERT_EQ(msgs(), "");
    EXPECT_EQ(lista(), QStringLiteral("CANH/%1/2/false/true DANFE/0/0/true/false").arg(m_servico));
    EXPECT_EQ(grade(*p.qryCliComprov, "DS_SERVICO"), "AEREO EXPRESSO|TODOS");
    EXPECT_EQ(grade(*p.qryCliComprov, "DS_CLIENTE_COMPROVANTE_REGRA"), "QUANDO O CLIENTE FOR O REMETENTE|SEMPRE");

    const struct {
        const char* caso;
        const char* documento;
        bool nd, coleta;
        const char* recusa;
    } recusas[] = {
        {"duplicate", "DANFE - DANFE ASSINADO", true, true, "Este documento já é exigido para este serviço."},
        {"for nothing", "CERT - CERTIFICADO DE ANALISE", false, false,
         "Informe se o documento é exigido na ND, na Coleta ou em ambas."},
    };
    for (const auto& r : recusas) {
        hook.clear();
        exige(p, QString::fromUtf8(r.documento), QStringLiteral("Todos - 0"), r.nd, r.coleta);
        EXPECT_TRUE(QString::fromStdString(msgs()).contains(QString::fromUtf8(r.recusa))) << r.caso << ": " << msgs();
        EXPECT_EQ(p.qryCliComprov->recordCount(), 2) << r.caso;
    }
    EXPECT_EQ(valor("select count(*) from dbo.cliente_comprovantes where codigo_cnpj_cpf = :c and "
                    "id_servico = :s and id_docto = (select id_docto from dbo.docto_diversos where sigla_docto = 'CANH')",
                    {kCliente, m_servico}).toInt(),
              1);
    // The screen offers only the client's services; the procedure holds to that itself.
    EXPECT_TRUE(recusa(QStringLiteral("select dbo.stored_iae_cliente_comprovante('I', '%1', 1, %2, 0::smallint, true, "
                                      "true)").arg(QStringLiteral("60123456000170")).arg(m_servico))
                    .contains(QStringLiteral("Serviço não pertence ao cliente.")));
    hook.clear();
    p.qryCliComprov->first();  // the service's row, first by description
    user::click(p.Bit_ExcluiDocumento);
    EXPECT_EQ(lista(), "DANFE/0/0/true/false");

    // A client not saved yet has no list to add to.
    user::click(tela.Cancelar);
    user::click(tela.Incluir);
    hook.clear();
    exige(p, "DANFE - DANFE ASSINADO", "Todos - 0", true, false);
    EXPECT_TRUE(QString::fromStdString(msgs()).contains("grave o cliente antes")) << msgs();
}

// The senders follow the selected requirement, each with its cubage-factor mark; a refusal of
// the procedure is shown as it comes and nothing is written.
TEST_F(ClienteComprovantesTest, SendersFollowTheSelectedRequirement)
{
    runScript(QStringLiteral("insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, tp_nd) "
                             "select '%1', id_docto, 0, true from dbo.docto_diversos where sigla_docto in ('DANFE', 'CANH')")
                  .arg(kCliente));
    auto& tela = abreCliente(kCliente);
    TComprovantesCliente& p = *tela.Comprovantes;
    user::click(tela.Alterar);
    ASSERT_EQ(grade(*p.qryCliComprov, "SIGLA_DOCTO"), "CANH|DANFE");
    p.qryCliComprov->last();  // DANFE
    user::typeText(p.Edt_CnpjRemetente, kRemetente);
    p.ck_ExigeFatorCubagem->setChecked(true);
    user::click(p.Bit_IncluiRemetente);
    ASSERT_EQ(msgs(), "");
    EXPECT_EQ(grade(*p.qryCliComprovRemetente, "NOME"), "COMPANHIA FILIAL SA");
    EXPECT_TRUE(p.ck_ExigeFatorCubagem->isChecked());

    p.qryCliComprov->first();  // CANH: none of its own
    EXPECT_EQ(p.qryCliComprovRemetente->recordCount(), 0);
    EXPECT_FALSE(p.ck_ExigeFatorCubagem->isChecked());
    p.qryCliComprov->last();
    EXPECT_EQ(grade(*p.qryCliComprovRemetente, "CODIGO_CNPJ_CPF_REMETENTE"), kRemetente);
    EXPECT_TRUE(p.ck_ExigeFatorCubagem->isChecked());

    for (const auto& [remetente, resposta] :
         {std::pair{kRemetente, "Remetente já informado para este documento."},
          std::pair{QStringLiteral("99888777000166"), "Remetente não cadastrado como cliente."},
          std::pair{QString(), "Informe o CNPJ / CPF do remetente."}}) {
        hook.clear();
        user::clearText(p.Edt_CnpjRemetente);
        if (!remetente.isEmpty())
            user::typeText(p.Edt_CnpjRemetente, remetente);
        user::click(p.Bit_IncluiRemetente);
        EXPECT_EQ(msgs(), resposta);
    }
    EXPECT_EQ(valor("select count(*) from dbo.cliente_comprovantes_remetente where codigo_cnpj_cpf = :c", {kCliente})
                  .toInt(),
              1);
    hook.clear();
    user::click(p.Bit_ExcluiRemetente);
    EXPECT_EQ(msgs(), "");
    EXPECT_EQ(p.qryCliComprovRemetente->recordCount(), 0);
}

// Gravar writes back the list shown in the client's transaction: unchanged rows keep their
// senders, a row gone meanwhile is written again, one added meanwhile goes; a refusal there
// undoes the whole save.
TEST_F(ClienteComprovantesTest, TheSaveWritesTheListShownInItsTransaction)
{
    runScript(QStringLiteral(
                  "insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, tp_nd) "
                  "select '%1', id_docto, s.id, true from dbo.docto_diversos, (values (0), (%3)) s (id) "
                  " where sigla_docto = 'DANFE';"
                  "insert into dbo.cliente_comprovantes_remetente (codigo_cnpj_cpf, id_docto, id_servico, "
                  "  codigo_cnpj_cpf_remetente) select '%1', id_docto, 0, '%2' from dbo.docto_diversos "
                  " where sigla_docto = 'DANFE';")
                  .arg(kCliente, kRemetente)
                  .arg(m_servico));
    auto& tela = abreCliente(kCliente);
    user::click(tela.Alterar);
    ASSERT_EQ(tela.Comprovantes->qryCliComprov->recordCount(), 2);
    // Meanwhile, elsewhere: the service's row removed, another document required.
    runScript(QStringLiteral("delete from dbo.cliente_comprovantes where codigo_cnpj_cpf = '%1' and id_servico <> 0;"
                             "insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, tp_coleta) "
                             "select '%1', id_docto, true from dbo.docto_diversos where sigla_docto = 'GNRE';")
                  .arg(kCliente));
    user::click(tela.Gravar);
    ASSERT_EQ(msgs(), "");
    EXPECT_EQ(lista(), QStringLiteral("DANFE/0/0/true/false DANFE/%1/0/true/false").arg(m_servico));
    EXPECT_EQ(valor("select count(*) from dbo.cliente_comprovantes_remetente where codigo_cnpj_cpf = :c", {kCliente})
                  .toInt(),
              1)
        << "the unchanged row keeps its sender";

    // The service's row cannot be written again once the service is another company's: the
    // save is refused whole, the name typed and the list as they were.
    user::click(tela.Alterar);
    runScript(QStringLiteral("delete from dbo.cliente_comprovantes where codigo_cnpj_cpf = '%1' and id_servico <> 0;"
                             "update dbo.servico set cd_cnpj_cpf = '60123456000170' where id_servico = %2;")
                  .arg(kCliente)
                  .arg(m_servico));
    user::clearText(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Nome")));
    user::typeText(user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Nome")), QStringLiteral("OUTRO NOME SA"));
    const QString antes = lista();
    user::click(tela.Gravar);
    EXPECT_TRUE(QString::fromStdString(msgs()).contains("Serviço não pertence ao cliente.")) << msgs();
    EXPECT_EQ(lista(), antes);
    EXPECT_EQ(valor("select nome from dbo.cliente where codigo_cnpj_cpf = :c", {kCliente}).toString(),
              "COMPANHIA MATRIZ SA");
}

// "Exceções" is there only while the receipt is required in an edit; it saves the client
// first, and a save stopped at a check opens nothing. The exception cities' screen opens by
// name (its message while it is not part of this build).
TEST_F(ClienteComprovantesTest, ExceptionsSaveTheClientFirst)
{
    auto& tela = abreCliente(kCliente);
    TComprovantesCliente& p = *tela.Comprovantes;
    auto* exige = user::control<QCheckBox>(&tela, QStringLiteral("ck_ComprovEntrega"));
    EXPECT_FALSE(p.Bit_Excecoes->isEnabled());
    user::click(tela.Alterar);
    EXPECT_FALSE(p.Bit_Excecoes->isEnabled()) << "the receipt is not required";
    user::click(exige);
    ASSERT_TRUE(p.Bit_Excecoes->isEnabled());

    auto* nome = user::control<QLineEdit>(&tela, QStringLiteral("DbEdt_Nome"));
    user::clearText(nome);
    hook.clear();
    user::click(p.Bit_Excecoes);
    EXPECT_EQ(msgs(), "Preenchimento obrigatório dos campos em Vermelho.");
    EXPECT_TRUE(EmEdicao(*tela.Qry));
    EXPECT_EQ(valor("select comprov_entrega from dbo.cliente where codigo_cnpj_cpf = :c", {kCliente}).toString(), "N");

    user::typeText(nome, QStringLiteral("COMPANHIA MATRIZ SA"));
    hook.clear();
    QString aberta;
    hook.answerDialog(QStringLiteral("FComprovEntrega"), [&aberta](QWidget& dialogo) {
        auto& excecoes = dynamic_cast<TFComprovEntrega&>(dialogo);
        aberta = excecoes.Edt_Cnpj->text() + QLatin1Char('|') + excecoes.Edt_Cliente->text();
        return 0;
    });
    user::click(p.Bit_Excecoes);
    EXPECT_FALSE(EmEdicao(*tela.Qry));
    EXPECT_EQ(valor("select comprov_entrega from dbo.cliente where codigo_cnpj_cpf = :c", {kCliente}).toString(), "S");
    EXPECT_EQ(aberta, kCliente + QStringLiteral("|COMPANHIA MATRIZ SA"));
}

// The exception cities of one client: a city looked up and then typed over is resolved again
// by its typed name; an unknown one saves nothing; a city is exempted once; a delete asks
// nothing; after each the entry is locked until the next Incluir.
TEST_F(ClienteComprovantesTest, ExceptionCitiesAreResolvedByTheTextShown)
{
    auto* excecoes = qobject_cast<TFComprovEntrega*>(AbreFormularioPorNome(QStringLiteral("TFComprovEntrega"), false));
    abertas << excecoes;
    excecoes->CarregaCliente(kCliente, QStringLiteral("COMPANHIA MATRIZ SA"));
    auto cidades = [this] {
        return valor("select string_agg(d.descricao, ',' order by d.descricao) from dbo.comprov_entrega_excecao e "
                     "join dbo.cidade d on d.codigo = e.cod_cidade where e.cod_cnpj_cpf = :c", {kCliente}).toString();
    };
    EXPECT_TRUE(excecoes->Edt_Cidade->isReadOnly());
    user::click(excecoes->Incluir);
    user::click(excecoes->SB_PesqCidade);
    EXPECT_EQ(msgs(), "Informe a Unidade Federativa.");
    hook.clear();

    user::typeText(excecoes->Edt_UF, QStringLiteral("sp"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("SÃO PAULO"));
    user::click(excecoes->SB_PesqCidade);
    ASSERT_GT(excecoes->CodigoCidade(), 0);
    user::clearText(excecoes->Edt_Cidade);
    user::typeText(excecoes->Edt_Cidade, QStringLiteral("campinas"));
    EXPECT_EQ(excecoes->CodigoCidade(), 0) << "typing drops the looked-up city";
    user::click(excecoes->Gravar);
    EXPECT_EQ(cidades(), "CAMPINAS");
    EXPECT_TRUE(excecoes->Edt_Cidade->isReadOnly());
    EXPECT_TRUE(excecoes->Incluir->isEnabled());

    user::click(excecoes->Incluir);
    user::clearText(excecoes->Edt_Cidade);
    user::typeText(excecoes->Edt_Cidade, QStringLiteral("CIDADE INVENTADA"));
    user::click(excecoes->Gravar);
    EXPECT_EQ(msgs(), "Cidade não Localizada!");
    EXPECT_EQ(cidades(), "CAMPINAS");
    hook.clear();
    user::clearText(excecoes->Edt_Cidade);
    user::typeText(excecoes->Edt_Cidade, QStringLiteral("CAMPINAS"));
    user::click(excecoes->Gravar);
    EXPECT_NE(msgs().find("já cadastrada"), std::string::npos) << msgs();
    hook.clear();

    EXPECT_EQ(excecoes->Qry_Excecao->recordCount(), 1);
    user::click(excecoes->Excluir);
    EXPECT_TRUE(hook.shown().empty());
    EXPECT_EQ(cidades(), "");
    EXPECT_TRUE(excecoes->Edt_UF->isReadOnly());
    user::click(excecoes->Excluir);
    EXPECT_EQ(msgs(), "Informe a Cidade a ser Excluída.");
}

// The client's particular instructions are typed only with the "Especifica Cliente" right.
TEST_F(ClienteComprovantesTest, SpecificInstructionsNeedTheRight)
{
    for (const bool comDireito : {false, true}) {
        if (comDireito)
            adminExecute(QStringLiteral("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, "
                                        "desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu) values (1, 'OPERADOR', "
                                        "'OPERACIONAL', 'CADASTRO', 'CLIENTE', 'ESPECIFICA CLIENTE', 'S')"));
        auto& tela = abreCliente(kCliente);
        user::click(tela.Alterar);
        EXPECT_EQ(tela.Controle(QStringLiteral("ESPECIFICA_CLIENTE"))->isEnabled(), comDireito) << comDireito;
        user::click(tela.Cancelar);
        EXPECT_FALSE(tela.Controle(QStringLiteral("ESPECIFICA_CLIENTE"))->isEnabled());
        tela.close();
    }
}

// A pick-up order asks the payer's requirements of pick-ups: for every service or the one
// given, by their rule, and limited to the senders a requirement names.
TEST_F(ClienteComprovantesTest, PickUpOrdersReadTheRequirementsByServiceRuleAndSender)
{
    runScript(QStringLiteral("delete from dbo.cliente_comprovantes where codigo_cnpj_cpf = '%1';"
                             "insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, id_regra, "
                             "  tp_coleta) select '%1', id_docto, v.servico, v.regra::smallint, true "
                             "  from dbo.docto_diversos d join (values ('DANFE', 0, 0), ('CANH', %2, 0), "
                             "  ('CERT', 0, 2), ('GNRE', 0, 5)) v (sigla, servico, regra) on v.sigla = d.sigla_docto;")
                  .arg(kCliente)
                  .arg(m_servico));
    auto exigidos = [this](int servicoPedido, const QString& rem, const QString& dest) {
        return valor(QStringLiteral("select string_agg(d.sigla_docto, ',' order by d.sigla_docto) from "
                                    "dbo.getclientecomprovante(:c, :s, 0, 1, :r, :d, 0, 'N') g "
                                    "join dbo.docto_diversos d using (id_docto)"),
                     {kCliente, servicoPedido, rem, dest})
            .toString();
    };
    const QString outro = QStringLiteral("60123456000170");
    EXPECT_EQ(exigidos(0, outro, outro), "DANFE");
    EXPECT_EQ(exigidos(m_servico, outro, outro), "CANH,DANFE");
    EXPECT_EQ(exigidos(0, kCliente, outro), "CERT,DANFE");
    EXPECT_EQ(exigidos(0, outro, kCliente), "DANFE,GNRE");
    runScript(QStringLiteral("insert into dbo.cliente_comprovantes_remetente (codigo_cnpj_cpf, id_docto, id_servico, "
                             "  codigo_cnpj_cpf_remetente) select '%1', id_docto, 0, '%2' from dbo.docto_diversos "
                             " where sigla_docto = 'DANFE';")
                  .arg(kCliente, kRemetente));
    EXPECT_EQ(exigidos(0, outro, outro), "");
    EXPECT_EQ(exigidos(0, kRemetente, outro), "DANFE");
}

}  // namespace
