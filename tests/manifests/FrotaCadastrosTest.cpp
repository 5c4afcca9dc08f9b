// The fleet registers through their widgets: an operator with working hours, a driver with an
// insurer release, a vehicle of that driver, each saved and found again; their refusals.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>

#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/UCadModeloVeiculo.h"
#include "manifests/tela/UCadMotorista.h"
#include "manifests/tela/UCadOperador.h"
#include "manifests/tela/UCadVeiculo.h"
#include "manifests/tela/UCadModeloVeiculoClassificacao.h"
#include "manifests/tela/UCadOperacaoVeiculo.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

class FrotaCadastrosTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        for (const char* tela : {"Operador", "Modelo Veículo", "Veículo"})
            todosDireitosNivel3(QStringLiteral("Cadastro"), QString::fromUtf8(tela));
        for (const auto& [nivel3, nivel4] : {std::pair{"Motorista", "Motorista"}, std::pair{"Veículos", "Cadastro de Veículo"}}) {
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Cadastro', :n3, :n4, "
                                            ":b, 'S') on conflict do nothing"),
                             {UsuarioLogadoCurto, QString::fromUtf8(nivel3), QString::fromUtf8(nivel4), QLatin1String(botao)});
        }
        RecarregaDireitosSessao(&main());
    }
    void digita(TFCadModel& tela, const char* campo, const QString& texto)
    {
        auto* edit = qobject_cast<QLineEdit*>(tela.Controle(QLatin1String(campo)));
        ASSERT_TRUE(edit) << campo;
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
};

TEST_F(FrotaCadastrosTest, OperatorKeepsItsHoursAndNeedsAName)
{
    TFCadOperador tela;
    tela.show();
    user::click(&tela, "Incluir");
    digita(tela, "UTIL_HORA_INICIO", QStringLiteral("08:00"));
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")))
        << mensagens().toStdString();
    digita(tela, "NOME", QStringLiteral("pedro conferente"));
    digita(tela, "SAB_HORA_INICIO", QStringLiteral("25:00"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Horário inválido"))) << mensagens().toStdString();
    digita(tela, "SAB_HORA_INICIO", QStringLiteral("09:30"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    const int matricula = tela.Qry->fieldByName(QStringLiteral("MATRICULA")).asInteger();
    EXPECT_GT(matricula, 0);
    EXPECT_EQ(valor("select sab_hora_inicio || '/' || tp_operador || '/' || cod_grupoempresa from dbo.operador "
                    "where matricula = :m", {matricula}).toString(), "09:30/A/1");
    EXPECT_FALSE(valor("select id_operador from dbo.operador where matricula = :m", {matricula}).isNull())
        << "the helper id is given by the database";
}

TEST_F(FrotaCadastrosTest, DriverWithInsurerReleaseAndAVehicleOfHis)
{
    runScript("delete from dbo.veiculo where placa = 'KVT9Z99'; delete from dbo.motorista where cpf = '39053344705'");
    {
        TFCadMotorista tela;
        tela.show();
        user::click(&tela, "Incluir");
        digita(tela, "CPF", QStringLiteral("3905334470"));
        digita(tela, "NOME", QStringLiteral("CARLOS MOTORISTA"));
        user::click(&tela, "Gravar");
        EXPECT_TRUE(mensagens().contains(QStringLiteral("CPF Inválido !!!."))) << mensagens().toStdString();
        digita(tela, "CPF", QStringLiteral("39053344705"));
        hook.clear();
        user::click(&tela, "Gravar");
        ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
        EXPECT_EQ(valor("select ativo || tp_motorista from dbo.motorista where cpf = '39053344705'").toString(), "SA");

        // Its insurer release, in the list that follows the driver.
        user::click(tela.Liberacoes, "IncluirLiberacao");
        auto* seguradora = tela.Liberacoes->findChild<QLineEdit*>(QStringLiteral("DbEdt_NOME_SEGURADORA"));
        ASSERT_TRUE(seguradora);
        user::typeText(seguradora, QStringLiteral("SEGURADORA BRASIL"));
        auto* validade = tela.Liberacoes->findChild<QWidget*>(QStringLiteral("DbEdt_VALIDADE_CONSULTA"));
        ASSERT_TRUE(validade);
        user::typeText(validade, QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
        user::click(tela.Liberacoes, "GravarLiberacao");
        EXPECT_EQ(valor("select count(*) from dbo.motorista_liberacao_seguro where cpf = '39053344705' "
                        "and nome_seguradora = 'SEGURADORA BRASIL'").toInt(), 1)
            << mensagens().toStdString();
    }
    TFCadVeiculo tela;
    tela.show();
    user::click(&tela, "Incluir");
    digita(tela, "PLACA", QStringLiteral("kvt9z99"));
    digita(tela, "CNPJ_CPF", QStringLiteral("00000000000"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Motorista não cadastrado."))) << mensagens().toStdString();
    digita(tela, "CNPJ_CPF", QStringLiteral("39053344705"));
    digita(tela, "NOME", QStringLiteral("CARLOS MOTORISTA"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select tp_propriedade || tipo_veiculo || ativo from dbo.veiculo where placa = 'KVT9Z99'").toString(),
              "FMS");
}

// A vehicle class with its capacity from the list, marked unused when new; the capacity register
// is closed to it while the class is edited.
TEST_F(FrotaCadastrosTest, VehicleClassTakesItsCapacityAndStartsUnused)
{
    runScript("insert into dbo.capacidade values (1500) on conflict do nothing;"
              "insert into dbo.veiculo_classificacao_geral values (1, 'LEVE') on conflict do nothing;"
              "delete from dbo.veiculo_classificacao where sig_veiculo_classificacao = 'VAN9'");
    TFCadModeloVeiculoClassificacao tela;
    tela.show();
    EXPECT_TRUE(tela.btnCapacidade->isEnabled());
    user::click(&tela, "Incluir");
    EXPECT_FALSE(tela.btnCapacidade->isEnabled()) << "no capacity register while a class is edited";
    digita(tela, "SIG_VEICULO_CLASSIFICACAO", QStringLiteral("van9"));
    digita(tela, "DS_VEICULO_CLASSIFICACAO", QStringLiteral("VAN DE ENTREGA"));
    user::typeText(tela.cbxCapacidade, QStringLiteral("1500"));
    user::typeText(tela.cbxClassificacaoGeral, QStringLiteral("LEVE"));
    digita(tela, "QT_DISPONIVEL", QStringLiteral("4"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select quant_capacidade || '/' || veiculo_util || '/' || qt_disponivel || '/' || id_veiculo_class_geral "
                    "from dbo.veiculo_classificacao where sig_veiculo_classificacao = 'VAN9'").toString(),
              "1500/N/4/1");
    EXPECT_TRUE(tela.btnCapacidade->isEnabled());
}

// Operation types: a new one takes the next code, the list follows the saves, and moving in the
// list shows that type.
TEST_F(FrotaCadastrosTest, OperationTypesTakeTheNextCodeAndFollowTheList)
{
    runScript("delete from dbo.operacao where id_operacao >= 90;"
              "insert into dbo.operacao values (90, 'COLETA PROGRAMADA')");
    TFCadOperacaoVeiculo tela;
    tela.show();
    EXPECT_TRUE(tela.Pesquisar->isHidden());
    user::click(&tela, "Incluir");
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 91);
    digita(tela, "DS_OPERACAO", QStringLiteral("transferencia"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select ds_operacao from dbo.operacao where id_operacao = 91").toString(), "TRANSFERENCIA");
    EXPECT_EQ(tela.QryLista->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 91) << "the list shows the new type";
    const int linha90 = tela.QryLista->recordCount() - 2;
    tela.DBGrid1->selectRow(linha90);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("DS_OPERACAO")).asString(), "COLETA PROGRAMADA");
}

// The operator's department is chosen by the cost centre's name, only while the operator is edited;
// an invalid CPF is refused when left and emptied.
TEST_F(FrotaCadastrosTest, OperatorDepartmentByNameAndItsCpfChecked)
{
    runScript("insert into contfin.quelvi_centrodecusto (cen_codigo, cen_nome) values (701, 'EXPEDICAO NOTURNA') "
              "on conflict do nothing");
    TFCadOperador tela;
    tela.show();
    EXPECT_FALSE(tela.cbxDepartamento->isEnabled());
    user::click(&tela, "Incluir");
    EXPECT_TRUE(tela.cbxDepartamento->isEnabled());
    digita(tela, "NOME", QStringLiteral("ANA AJUDANTE"));
    digita(tela, "CPF", QStringLiteral("12345678900"));
    tela.CpfExit();
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("CPF Inválido !!!."))) << mensagens().toStdString();
    EXPECT_TRUE(tela.Edit(QStringLiteral("CPF"))->text().isEmpty());
    digita(tela, "CPF", QStringLiteral("52998224725"));
    user::typeText(tela.cbxDepartamento, QStringLiteral("EXPEDICAO NOTURNA"));
    EXPECT_TRUE(tela.RgTpOperador->button(0)->isChecked()) << "a new operator is a helper";
    user::click(tela.RgTpOperador->button(1));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select id_departamento || '/' || cpf || '/' || tp_operador from dbo.operador "
                    "where nome = 'ANA AJUDANTE'").toString(),
              "701/52998224725/F");
    EXPECT_FALSE(tela.cbxDepartamento->isEnabled());
}

}  // namespace
