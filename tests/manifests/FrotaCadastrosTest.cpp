// The fleet registers through their widgets: an operator with working hours, a driver with an
// insurer release, a vehicle of that driver, each saved and found again; their refusals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QRadioButton>

#include "forms/UListaDetalhe.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/UCadModeloVeiculo.h"
#include "manifests/tela/UCadMotorista.h"
#include "manifests/tela/UCadOperador.h"
#include "manifests/tela/UCadVeiculo.h"
#include "forms/UEstadoCidade.h"
#include "manifests/tela/UCadModeloVeiculoClassificacao.h"
#include "manifests/tela/UCadOperacaoVeiculo.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "forms/UFuncoesTela.h"

namespace user = korv::ui::user;

namespace {

// Fixture for the fleet registers: operator, driver, vehicle, vehicle class and operation type.
// SetUp gives the user the rights these screens ask for, and digita replaces the text of an edit
// found by its database field. The rows are not rebuilt here, so each case first clears or resets
// the ones it depends on.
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
            // Driver and vehicle also have rights button by button, so each gets three rows, six
            // in all. The cases share a database, and "on conflict do nothing" lets the second
            // case pass over rows the first one wrote.
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Cadastro', :n3, :n4, "
                                            ":b, 'S') on conflict do nothing"),
                             {UsuarioLogadoCurto, QString::fromUtf8(nivel3), QString::fromUtf8(nivel4), QLatin1String(botao)});
        }
        // Has to follow the inserts, so that the session takes up the rights just written.
        RecarregaDireitosSessao(&main());
    }
    // Clears the edit before typing, so the text replaces what was there. The control must be a
    // line edit: combos and date controls are typed into directly by the cases. A failed ASSERT
    // here ends only this helper, and the case goes on.
    void digita(TFCadModel& tela, const char* campo, const QString& texto)
    {
        auto* edit = qobject_cast<QLineEdit*>(tela.Controle(QLatin1String(campo)));
        ASSERT_TRUE(edit) << campo;
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    QString mensagens() const { return hook.messages().join(QLatin1Char('|')); }
};

// A save is refused first for the missing name, then for an hour that does not exist, and the same
// inclusion goes on after each refusal until it is accepted.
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
    // 25:00 passes while it is typed and is refused by the save; 09:30 then replaces it.
    digita(tela, "SAB_HORA_INICIO", QStringLiteral("25:00"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Horário inválido"))) << mensagens().toStdString();
    digita(tela, "SAB_HORA_INICIO", QStringLiteral("09:30"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The registration number was never typed. It comes with the save and must be positive.
    const int matricula = tela.Qry->fieldByName(QStringLiteral("MATRICULA")).asInteger();
    EXPECT_GT(matricula, 0);
    // Only the hour was typed; the A and the group 1 are what a new operator receives.
    EXPECT_EQ(valor("select sab_hora_inicio || '/' || tp_operador || '/' || cod_grupoempresa from dbo.operador "
                    "where matricula = :m", {matricula}).toString(), "09:30/A/1");
    // Read before the change and compared after it, because a save that rewrote the row under a
    // new id would break the vehicles that point at it.
    const auto idAjudante = valor("select id_operador from dbo.operador where matricula = :m", {matricula});
    EXPECT_FALSE(idAjudante.isNull()) << "the helper id is given by the database";
    user::click(&tela, "Alterar");
    digita(tela, "APELIDO", QStringLiteral("PEDRO"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select id_operador from dbo.operador where matricula = :m", {matricula}), idAjudante)
        << "a change keeps the helper id vehicles point at";
}

// A new driver: the CPF checked when left, the start date a contracted driver needs (every new
// one is, until saved, whatever the type combo shows), the date kept as yyyymmdd, the radio of
// another driver refused.
TEST_F(FrotaCadastrosTest, DriverRecordCpfStartDateTypeAndRadio)
{
    // The vehicles of this driver go before the driver they refer to. R-77 is given to another
    // driver here so that its refusal can be provoked further down.
    runScript("delete from dbo.veiculo where cnpj_cpf = '39053344705'; delete from dbo.motorista where cpf = '39053344705';"
              "update dbo.motorista set idnextel = 'R-77' where cpf = '11144477735'");
    TFCadMotorista tela;
    tela.show();
    user::click(&tela, "Incluir");
    EXPECT_EQ(tela.cbxTipoMotorista->currentText(), "FROTA");
    EXPECT_FALSE(tela.PageControl->isTabEnabled(1)) << "no lists while a driver is typed";
    // Ten digits where a CPF has eleven. CpfExit is called directly to stand for leaving the
    // field, and an invalid number is wiped from the edit.
    digita(tela, "CPF", QStringLiteral("3905334470"));
    tela.CpfExit();
    EXPECT_TRUE(mensagens().contains(QStringLiteral("CPF Inválido !!!."))) << mensagens().toStdString();
    EXPECT_TRUE(tela.Edit(QStringLiteral("CPF"))->text().isEmpty());
    hook.clear();
    // This one passes the check of its digits but belongs to a driver already registered, so the
    // second test of the field refuses it.
    digita(tela, "CPF", QStringLiteral("52998224725"));
    tela.CpfExit();
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Motorista já cadastrado."))) << mensagens().toStdString();

    // The number freed by the script above, valid and now without a driver. From here on the other
    // required fields are filled, leaving only the start date out.
    digita(tela, "CPF", QStringLiteral("39053344705"));
    digita(tela, "NOME", QStringLiteral("marcos terceiro souza"));
    digita(tela, "ENDERECO", QStringLiteral("RUA DAS FLORES"));
    digita(tela, "CEP", QStringLiteral("13010000"));
    user::typeText(&tela, QStringLiteral("Edt_Estado"), QStringLiteral("SP"));
    user::typeText(&tela, QStringLiteral("Edt_Cidade"), QStringLiteral("CAMPINAS"));
    digita(tela, "CNH", QStringLiteral("12345678901"));
    user::typeText(tela.Controle(QStringLiteral("VALIDADE")), QStringLiteral("31/12/2030"));
    digita(tela, "TELEFONE", QStringLiteral("19 3232-0000"));
    digita(tela, "CONTATO", QStringLiteral("ESPOSA"));
    hook.clear();
    // Leaving the radio field looks for another driver who holds it and names him in the message.
    // R-78 is held by nobody and replaces it.
    digita(tela, "IDNEXTEL", QStringLiteral("R-77"));
    tela.RadioExit();
    EXPECT_TRUE(mensagens().contains(QStringLiteral("O Rádio R-77 pertence ao Motorista TONHO [ 11144477735 ] !")))
        << mensagens().toStdString();
    digita(tela, "IDNEXTEL", QStringLiteral("R-78"));
    // FROTA is chosen by hand, and the save is still refused, because the start date is missing.
    user::typeText(tela.cbxTipoMotorista, QStringLiteral("FROTA"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")))
        << "a new driver is contracted until saved: " << mensagens().toStdString();
    // Only the digits are typed: the table keeps 20201225 and the edit shows 25/12/2020.
    user::typeText(tela.EdtDataInicio, QStringLiteral("25122020"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The city is read through a join on its code, so CAMPINAS in the result proves that the code
    // was saved and not just the typed name.
    EXPECT_EQ(valor("select tp_motorista || '/' || data_inicio || '/' || idnextel || '/' || d.descricao "
                    "from dbo.motorista m join dbo.cidade d on d.codigo = m.cod_cidade where cpf = '39053344705'")
                  .toString(),
              "F/20201225/R-78/CAMPINAS");
    EXPECT_EQ(tela.EdtDataInicio->text(), "25/12/2020");
    // The lists are closed during the inclusion and open once the driver exists.
    EXPECT_TRUE(tela.PageControl->isTabEnabled(1));

    // Changing a driver of the fleet never asks for the start date; his own radio is his.
    user::click(&tela, "Alterar");
    // The driver is now saved as type F, so an empty start date is accepted and stored as null.
    // RadioExit runs with R-78, his own, and must stay silent.
    user::clearText(tela.EdtDataInicio);
    hook.clear();
    tela.RadioExit();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_TRUE(valor("select data_inicio from dbo.motorista where cpf = '39053344705'").isNull());
}

// The pay group of a driver who already has a pay table is open only to users with the right
// "Edita Tabela de Motorista"; the table's description is shown beside it.
TEST_F(FrotaCadastrosTest, DriverPayGroupNeedsItsRightOnceATableIsSet)
{
    // One driver is left without a pay table and the other gets table 901, so that the cases below
    // differ only in the table and in the right.
    runScript("insert into dbo.pag_agregado_remuneracao values (901, 'TABELA AGREGADO SP') on conflict do nothing;"
              "update dbo.motorista set id_pag_agregado_remuneracao = null where cpf = '52998224725';"
              "update dbo.motorista set id_pag_agregado_remuneracao = 901 where cpf = '11144477735'");
    // The right is taken away first, so the first two cases run without it whatever an earlier run
    // left behind.
    adminExecute(QStringLiteral("delete from dbo.acessonivel4menu where usuario = :u and desc_nivel4 = 'Edita Tabela de Motorista'"),
                 {UsuarioLogadoCurto});
    // direito says whether the right is granted before the screen opens, aberto whether the pay
    // group must then be enabled.
    struct Caso {
        const char* cpf;
        bool direito;
        bool aberto;
    };
    // The case with the right comes last because the grant is not undone. No table and no right
    // gives open, a table without the right gives closed, a table with the right gives open.
    for (const Caso& caso : {Caso{"52998224725", false, true}, Caso{"11144477735", false, false},
                             Caso{"11144477735", true, true}}) {
        // Only the row is written, with no reload of the session's rights; the screen built just
        // below must already obey it.
        if (caso.direito)
            adminExecute(QStringLiteral("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                                        "desc_nivel3, desc_nivel4, enabled_menu) values (1, :u, 'Operacional', 'Cadastro', "
                                        "'Motorista', 'Edita Tabela de Motorista', 'S') on conflict do nothing"),
                         {UsuarioLogadoCurto});
        // A new screen for each case, so that nothing of the former driver or right remains in it.
        TFCadMotorista tela;
        tela.show();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QLatin1String(caso.cpf));
        user::click(&tela, "Pesquisar");
        // Stops if the lookup brought another driver, since the check on the group would then say
        // nothing.
        ASSERT_EQ(CampoAtual(*tela.Qry, QStringLiteral("CPF")), QLatin1String(caso.cpf));
        user::click(&tela, "Alterar");
        EXPECT_EQ(tela.GbRemuneracao->isEnabled(), caso.aberto) << caso.cpf << " right " << caso.direito;
        if (QLatin1String(caso.cpf) == QLatin1String("11144477735"))
            EXPECT_EQ(tela.EdtDsRemuneracao->text(), "TABELA AGREGADO SP");
        user::click(&tela, "Cancelar");
    }
}

// The lists that follow a driver: occurrence codes (only those with a handheld text), vacations
// (the procedure refuses an end before the start), insurer releases, and the copy of his record
// each save keeps.
TEST_F(FrotaCadastrosTest, DriverListsOccurrencesVacationsReleasesAndHistory)
{
    // Code 50 loses its handheld text and code 13 gets one, so one must be missing from the combo
    // and the other present. The driver's required fields are filled too, because his record is
    // saved at the end of the case; the licence expires 400 days from today, so it is valid
    // whenever the case runs.
    runScript("update dbo.codocorrencia set texto_wap = null where codigo = '50';"
              "update dbo.codocorrencia set texto_wap = 'ENTREGUE WAP' where codigo = '13';"
              "delete from dbo.motorista_ocorrencia where cpf_motorista = '52998224725';"
              "delete from dbo.motorista_ferias where cpf = '52998224725';"
              "update dbo.motorista set apelido = 'ZECA', endereco = 'RUA A', cep = '01001000', cnh = '123', "
              "  validade = current_date + 400, idnextel = 'R-01', tp_motorista = 'F', contato = 'CASA', "
              "  cod_cidade = (select codigo from dbo.cidade where descricao = 'CAMPINAS') where cpf = '52998224725'");
    TFCadMotorista tela;
    tela.show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("52998224725"));
    user::click(&tela, "Pesquisar");
    ASSERT_EQ(CampoAtual(*tela.Qry, QStringLiteral("CPF")), "52998224725") << mensagens().toStdString();

    tela.PageControl->setCurrentWidget(tela.Ocorrencias);
    // The button is looked for inside the tab's own panel, which has its own query and its own
    // edit state, apart from the driver's.
    user::click(tela.Ocorrencias, "IncluirOcorrencia");
    auto* codigo = tela.Ocorrencias->findChild<QComboBox*>(QStringLiteral("cbxOcorrencia"));
    ASSERT_TRUE(codigo);
    // findText gives -1 when the text is not in the list.
    EXPECT_EQ(codigo->findText(QStringLiteral("AUSENTE")), -1) << "a code without a handheld text is not offered";
    user::typeText(codigo, QStringLiteral("ENTREGUE WAP"));
    user::click(tela.Ocorrencias, "GravarOcorrencia");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(tela.Ocorrencias->Qry->recordCount(), 1);
    EXPECT_EQ(tela.Ocorrencias->Qry->fieldByName(QStringLiteral("TEXTO_WAP")).asString(), "ENTREGUE WAP");

    tela.PageControl->setCurrentWidget(tela.Ferias);
    // One period of vacation as typed, with the text the screen must show for it.
    struct Ferias {
        const char* inicio;
        const char* fim;
        const char* mensagem;
    };
    // The first period ends five days before it starts and is refused by the database; the second,
    // from 5 to 20 January, is accepted.
    for (const Ferias& caso : {Ferias{"10/01/2026", "05/01/2026", "O final das férias é anterior ao início."},
                               Ferias{"05/01/2026", "20/01/2026", ""}}) {
        hook.clear();
        user::click(tela.Ferias, "IncluirFerias");
        user::typeText(tela.Ferias, QStringLiteral("DbEdt_FERIAS_INI"), QLatin1String(caso.inicio));
        user::typeText(tela.Ferias, QStringLiteral("DbEdt_FERIAS_FIM"), QLatin1String(caso.fim));
        user::click(tela.Ferias, "GravarFerias");
        EXPECT_EQ(mensagens().contains(QString::fromUtf8(caso.mensagem)), true) << mensagens().toStdString();
        // A refused period leaves the panel in edition. It is cancelled so that the next turn can
        // start an inclusion of its own.
        if (tela.Ferias->EmEdicao())
            user::click(tela.Ferias, "CancelarFerias");
    }
    // One row ending on 20 January: the refused period left nothing behind.
    EXPECT_EQ(valor("select count(*) || '/' || max(ferias_fim)::text from dbo.motorista_ferias "
                    "where cpf = '52998224725'").toString(),
              "1/2026-01-20");
    // The paid mark was not touched in the panel, so a new vacation starts as NÃO.
    EXPECT_EQ(tela.Ferias->Qry->fieldByName(QStringLiteral("DS_REMUNERADA")).asString(), "NÃO");

    tela.PageControl->setCurrentWidget(tela.Liberacoes);
    user::click(tela.Liberacoes, "IncluirLiberacao");
    // The validity is counted from today, so the release is always one that has not yet expired.
    user::typeText(tela.Liberacoes, QStringLiteral("DbEdt_NOME_SEGURADORA"), QStringLiteral("SEGURADORA BRASIL"));
    user::typeText(tela.Liberacoes, QStringLiteral("DbEdt_VALIDADE_CONSULTA"),
                   QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    user::click(tela.Liberacoes, "GravarLiberacao");
    EXPECT_EQ(valor("select count(*) from dbo.motorista_liberacao_seguro where cpf = '52998224725' "
                    "and nome_seguradora = 'SEGURADORA BRASIL'").toInt(), 1)
        << mensagens().toStdString();

    // A save keeps a copy of the record as it left it.
    tela.PageControl->setCurrentIndex(0);
    user::click(&tela, "Alterar");
    digita(tela, "APELIDO", QStringLiteral("ZECA DA VAN"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The history must have been opened by the save itself; without this check the reads below
    // would be made on a closed query.
    ASSERT_TRUE(tela.QryAlteracao->isActive());
    EXPECT_EQ(tela.QryAlteracao->fieldByName(QStringLiteral("APELIDO")).asString(), "ZECA DA VAN") << "newest first";
    EXPECT_EQ(tela.QryAlteracao->fieldByName(QStringLiteral("USUA_ALTERACAO")).asString(), UsuarioLogadoCurto);
}

// A vehicle: a plate already registered ends the inclusion; the required lists, the ownership and
// body letters; a change logged by the fields it altered; its inspections.
TEST_F(FrotaCadastrosTest, VehicleTypesListsHistoryAndInspections)
{
    // Prepares what the case borrows: the address and city the driver lends to his vehicle, and
    // cost centre 702, which is chosen by name.
    runScript("delete from dbo.veiculo where placa = 'KVT9Z99';"
              "update dbo.motorista set endereco = 'RUA DO MOTORISTA', cep = '13010000', "
              "  cod_cidade = (select codigo from dbo.cidade where descricao = 'CAMPINAS') where cpf = '52998224725';"
              "insert into contfin.quelvi_centrodecusto (cen_codigo, cen_nome) values (702, 'FROTA PROPRIA') "
              "on conflict do nothing");
    TFCadVeiculo tela;
    tela.show();
    user::click(&tela, "Incluir");
    // This plate is already registered. PlacaExit stands for leaving the field, and the refusal
    // closes the inclusion instead of waiting for another plate, so a new one has to be started
    // below.
    digita(tela, "PLACA", QStringLiteral("KVT1A23"));
    tela.PlacaExit();
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Veículo já cadastrado"))) << mensagens().toStdString();
    EXPECT_TRUE(tela.Acao().isEmpty()) << "the inclusion ends";

    user::click(&tela, "Incluir");
    EXPECT_TRUE(tela.RgTipoVeiculo->button(1)->isChecked()) << "MOTORIZADO";
    // Typed in lower case and found in the table as KVT9Z99.
    digita(tela, "PLACA", QStringLiteral("kvt9z99"));
    hook.clear();
    // Here the typing itself is enough for the check, with no call standing for the exit. An
    // unknown model is refused at once, not at the save.
    digita(tela, "SIG_MODELOVEICULO", QStringLiteral("XX9"));
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Modelo de Veículo não Existe."))) << mensagens().toStdString();
    digita(tela, "SIG_MODELOVEICULO", QStringLiteral("VW8"));
    // A CPF of no driver opens the driver lookup; the driver picked lends his name and address, the
    // city's code following only when the city is left.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("52998224725"));
    user::typeText(tela.Edit(QStringLiteral("CNPJ_CPF")), QStringLiteral("00000000000"));
    // The number typed is replaced by that of the driver picked.
    EXPECT_EQ(CampoAtual(*tela.Qry, QStringLiteral("CNPJ_CPF")), "52998224725");
    EXPECT_EQ(CampoAtual(*tela.Qry, QStringLiteral("NOME")) + "|" + CampoAtual(*tela.Qry, QStringLiteral("ENDERECO")),
              "JOSE CARLOS DA SILVA|RUA DO MOTORISTA");
    EXPECT_EQ(tela.EstadoCidade->Edt_Cidade->text(), "CAMPINAS");
    EXPECT_TRUE(CampoAtual(*tela.Qry, QStringLiteral("COD_CIDADE")).isEmpty());
    // The edit already reads CAMPINAS, but the code is still empty. Clearing and typing the same
    // name makes the screen look the city up and fill the code.
    user::clearText(tela.EstadoCidade->Edt_Cidade);
    user::typeText(tela.EstadoCidade->Edt_Cidade, QStringLiteral("CAMPINAS"));
    user::typeText(&tela, QStringLiteral("Edt_EstadoPlaca"), QStringLiteral("SP"));
    user::typeText(&tela, QStringLiteral("Edt_CidadePlaca"), QStringLiteral("CAMPINAS"));
    // Leaving the owner always opens the client lookup.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqClienteMotorista"), QStringLiteral("11222333000262"));
    // Whatever is typed, the client chosen in the lookup takes its place, and the name is shown
    // beside it.
    digita(tela, "CPF_PROPRIETARIO", QStringLiteral("1"));
    EXPECT_EQ(CampoAtual(*tela.Qry, QStringLiteral("CPF_PROPRIETARIO")), "11222333000262");
    EXPECT_EQ(tela.EdtNomeProprietario->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH"));
    // Ownership and body are kept as letters: button 4 is stored as D and button 1 of the next
    // group as B, the first two letters checked below.
    user::click(tela.RgTipoPropriedade->button(4));
    user::click(tela.RgTipoCarroceria->button(1));
    // Chosen by name and stored as the code 702.
    user::typeText(tela.findChild<QComboBox*>(QStringLiteral("cbxDepartamento")), QStringLiteral("FROTA PROPRIA"));
    user::typeText(tela.cbxMesRenovacao, QStringLiteral("MARÇO"));
    hook.clear();
    user::click(&tela, "Gravar");
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")))
        << "operation 0 of a new vehicle is no listed service: " << mensagens().toStdString();
    // Replaces the starting operation 0, which the save has just refused; this service is stored
    // as 2.
    user::typeText(tela.findChild<QComboBox*>(QStringLiteral("cbxServico")), QStringLiteral("TRANSFERÊNCIA"));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // DBF is ownership D, body B and person type F, the last not set by hand. Then come operation
    // 2, cost centre 702 and the renewal month as text.
    EXPECT_EQ(valor("select tp_propriedade || tp_carroceria || tipo_fj || '/' || id_operacao || '/' || cen_codigo || '/' "
                    "|| mes_renovacao from dbo.veiculo where placa = 'KVT9Z99'").toString(),
              "DBF/2/702/MARÇO");
    EXPECT_TRUE(tela.RgTipoPropriedade->button(4)->isChecked()) << "ADMINISTRATIVO shown again";

    user::click(&tela, "Alterar");
    // Only the colour is changed, so the history must name COR and nothing else; a save that
    // counted untouched fields as altered would show up here.
    digita(tela, "COR", QStringLiteral("AZUL"));
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    tela.PageControl->setCurrentIndex(1);
    ASSERT_TRUE(tela.QryAlteracao->isActive());
    EXPECT_EQ(tela.QryAlteracao->fieldByName(QStringLiteral("CAMPOS_ALTERADOS")).asString(), "COR");

    tela.PageControl->setCurrentWidget(tela.Inspecoes);
    // The year 26 is refused and leaves the panel in edition, where the message is checked and the
    // inclusion cancelled. 2026 is saved, so that block is passed over.
    for (const char* ano : {"26", "2026"}) {
        hook.clear();
        user::click(tela.Inspecoes, "IncluirInspecao");
        user::typeText(tela.Inspecoes, QStringLiteral("DbEdt_ANO_EXERCICIO"), QLatin1String(ano));
        user::typeText(tela.Inspecoes, QStringLiteral("DbEdt_COD_APROVACAO"), QStringLiteral("APR-1"));
        user::click(tela.Inspecoes, "GravarInspecao");
        if (tela.Inspecoes->EmEdicao()) {
            EXPECT_TRUE(mensagens().contains(QStringLiteral("Ano Base com quatro dígitos"))) << mensagens().toStdString();
            user::click(tela.Inspecoes, "CancelarInspecao");
        }
    }
    // With a single row the two max() simply read its year and its user. A count of 1 shows that
    // the year 26 was not kept.
    EXPECT_EQ(valor("select count(*) || '/' || max(ano_exercicio) || '/' || max(usua_inclusao) from dbo.veiculo_inspecao "
                    "where placa_veiculo = 'KVT9Z99'").toString(),
              QStringLiteral("1/2026/") + UsuarioLogadoCurto);
}

// A vehicle class with its capacity from the list, marked unused when new; the capacity register
// is closed to it while the class is edited.
TEST_F(FrotaCadastrosTest, VehicleClassTakesItsCapacityAndStartsUnused)
{
    // The capacity 1500 and the general class LEVE must exist before the screen opens, because
    // they are chosen from its lists. VAN9 is removed so that it can be included again.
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
    // 1500 is the capacity chosen, N the unused mark nobody typed, 4 the quantity and 1 the code
    // behind LEVE.
    EXPECT_EQ(valor("select quant_capacidade || '/' || veiculo_util || '/' || qt_disponivel || '/' || id_veiculo_class_geral "
                    "from dbo.veiculo_classificacao where sig_veiculo_classificacao = 'VAN9'").toString(),
              "1500/N/4/1");
    // The save ends the edition, and the button to the capacity register opens again.
    EXPECT_TRUE(tela.btnCapacidade->isEnabled());
}

// Operation types: a new one takes the next code, the list follows the saves, and moving in the
// list shows that type.
TEST_F(FrotaCadastrosTest, OperationTypesTakeTheNextCodeAndFollowTheList)
{
    // With the codes from 90 up removed and 90 put back, 90 is the highest code and the next one
    // is known to be 91.
    runScript("delete from dbo.operacao where id_operacao >= 90;"
              "insert into dbo.operacao values (90, 'COLETA PROGRAMADA')");
    TFCadOperacaoVeiculo tela;
    tela.show();
    // This screen has no search button; a type is reached through the list instead.
    EXPECT_TRUE(tela.Pesquisar->isHidden());
    user::click(&tela, "Incluir");
    // The code is proposed when the inclusion starts, 90 + 1, but it is not reserved.
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 91);
    digita(tela, "DS_OPERACAO", QStringLiteral("transferencia"));
    // Another clerk saves a type with the code proposed here: this save takes the next one.
    runScript("insert into dbo.operacao values (91, 'OUTRO BALCAO')");
    // 91 was taken in the meantime, so the save must work the code out again and store 92 without
    // bothering the clerk.
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(valor("select ds_operacao from dbo.operacao where id_operacao = 92").toString(), "TRANSFERENCIA");
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 92) << "the saved type is shown";
    EXPECT_EQ(tela.QryLista->fieldByName(QStringLiteral("ID_OPERACAO")).asInteger(), 92) << "the list shows the new type";
    // The list ends with 90, 91 and 92, and rows count from 0, so 90 sits three from the end: with
    // 5 rows it is row 2. Counting from the end keeps this right however many types come before.
    const int linha90 = tela.QryLista->recordCount() - 3;
    // Selecting a row must bring the main record along, from 92 to 90.
    tela.DBGrid1->selectRow(linha90);
    EXPECT_EQ(tela.Qry->fieldByName(QStringLiteral("DS_OPERACAO")).asString(), "COLETA PROGRAMADA");
}

// The operator's department is chosen by the cost centre's name, only while the operator is edited;
// an invalid CPF is refused when left and emptied.
TEST_F(FrotaCadastrosTest, OperatorDepartmentByNameAndItsCpfChecked)
{
    // The department the case picks by its name, with the code 701 that must end up in the
    // operator's row.
    runScript("insert into contfin.quelvi_centrodecusto (cen_codigo, cen_nome) values (701, 'EXPEDICAO NOTURNA') "
              "on conflict do nothing");
    TFCadOperador tela;
    tela.show();
    EXPECT_FALSE(tela.cbxDepartamento->isEnabled());
    user::click(&tela, "Incluir");
    EXPECT_TRUE(tela.cbxDepartamento->isEnabled());
    digita(tela, "NOME", QStringLiteral("ANA AJUDANTE"));
    // The digits 123456789 call for the check digits 09, so 00 is refused and the edit emptied.
    digita(tela, "CPF", QStringLiteral("12345678900"));
    tela.CpfExit();
    // Looks for a message that equals this text whole, which is stricter than finding it inside
    // the joined messages.
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("CPF Inválido !!!."))) << mensagens().toStdString();
    EXPECT_TRUE(tela.Edit(QStringLiteral("CPF"))->text().isEmpty());
    // A registered driver has this same CPF. It is accepted, because the operators are a register
    // of their own.
    digita(tela, "CPF", QStringLiteral("52998224725"));
    user::typeText(tela.cbxDepartamento, QStringLiteral("EXPEDICAO NOTURNA"));
    EXPECT_TRUE(tela.RgTpOperador->button(0)->isChecked()) << "a new operator is a helper";
    // The second button is stored as F, where an operator left as a helper gets A.
    user::click(tela.RgTpOperador->button(1));
    hook.clear();
    user::click(&tela, "Gravar");
    ASSERT_TRUE(hook.messages().isEmpty()) << mensagens().toStdString();
    // The name chosen in the combo was turned into the code 701, followed by the CPF and the type
    // F.
    EXPECT_EQ(valor("select id_departamento || '/' || cpf || '/' || tp_operador from dbo.operador "
                    "where nome = 'ANA AJUDANTE'").toString(),
              "701/52998224725/F");
    // The save ends the edition, so the department is closed again.
    EXPECT_FALSE(tela.cbxDepartamento->isEnabled());
}

}  // namespace
