/*
 * Keeps the payment schedules of contracted drivers on top of the TFCadModel entry screen. The
 * constructor gives the base its query, stored procedure and field layout, and the overridden
 * handlers call the base and then add their own rules. Cancelling replaces deletion and travels
 * through the base's change and save steps, after which Cancelado makes Botoes lock the record.
 * The driver's name is looked up from the CPF whenever the data or the state changes, and attached
 * files open in a window of their own, tied to the schedule's ID.
 */
#include "manifests/tela/UCadAgregadoAgendamento.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "manifests/tela/UCadAgregadoAgendamentoArquivos.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {
const QString kChave = QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO");
const QString kCpf = QStringLiteral("CPF_MOTORISTA");
}  // namespace

TFCadAgregadoAgendamento::TFCadAgregadoAgendamento(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgregadoAgendamento"));
    setWindowTitle(QStringLiteral("Cadastro de Agendamento de Remuneração de Agregados"));
    // qt_pagos is worked out by a database function on reading and is not a column typed by the
    // user; its alias must match the QT_PAGOS field declared below.
    Qry->setSql(QStringLiteral(
        "select a.*, dbo.getpagtoagregadoagendamentoqtpagos(a.id_pag_agregado_agendamento) as qt_pagos "
        "  from dbo.pag_agregado_agendamento a where a.id_pag_agregado_agendamento = :id_pag_agregado_agendamento"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAG_AGREGADO_AGENDAMENTO"));

    // This edit and the button below are created before DeclaraCampos because they are handed to
    // it ready-made through .pronto. The edit's text is set by MostraNomeMotorista.
    EdtNomeMotorista = new QLineEdit(Painel);
    EdtNomeMotorista->setObjectName(QStringLiteral("EdtNomeMotorista"));
    EdtNomeMotorista->setReadOnly(true);
    btnAttach = new QPushButton(QStringLiteral("Arquivos"), Painel);
    btnAttach->setObjectName(QStringLiteral("btnAttach"));
    btnAttach->setToolTip(QStringLiteral("Arquivos vinculados ao agendamento"));
    TCamposTela* campos = DeclaraCampos({
        {{.campo = kChave, .rotulo = "ID. Agendamento", .tipo = TipoCampo::Leitura, .nome = "DbEdt_ID", .largura = 8},
         {.campo = kCpf, .rotulo = "CPF Motorista", .tipo = TipoCampo::Leitura, .obrigatorio = true, .nome = "DbEdt_CPF",
          .largura = 12, .pesquisa = "TFPesqSimplesMotorista"},
         {.campo = "NOME_MOTORISTA", .rotulo = "Nome Motorista", .colunas = 2, .pronto = EdtNomeMotorista}},
        {{.campo = "DS_PAG_AGREGADO_AGENDAMENTO", .rotulo = "Descrição Agendamento", .obrigatorio = true,
          .nome = "DbEdt_Descricao", .colunas = 4}},
        {{.campo = "QT_PARCELAS", .rotulo = "Qtd. Parcelas", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 6},
         {.campo = "VL_PARCELA", .rotulo = "Vl. Parcela", .tipo = TipoCampo::Numero, .obrigatorio = true, .largura = 12},
         {.campo = "DT_PRIMEIRO_PAGTO", .rotulo = "Dt. 1º Pagto.", .tipo = TipoCampo::Data, .obrigatorio = true},
         {.campo = "TP_DESCONTO", .rotulo = "Desconto", .tipo = TipoCampo::Marca}},
        {{.campo = "INTERVALO_DIAS_ENTRE_PARCELAS", .rotulo = "Intervalo em Dias Entre Parcelas", .tipo = TipoCampo::Numero,
          .largura = 6},
         {.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura, .largura = 18},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura, .largura = 10},
         {.campo = "QT_PAGOS", .rotulo = "Qtd. Parcelas Pagas", .tipo = TipoCampo::Leitura, .largura = 6}},
        {{.campo = "CANCELADO", .rotulo = "Cancelado", .tipo = TipoCampo::Marca},
         {.campo = "DT_CANCELAMENTO", .rotulo = "Dt. Cancelamento", .tipo = TipoCampo::Leitura, .largura = 18},
         {.campo = "USUA_CANCELAMENTO", .rotulo = "Usuário Cancelamento", .tipo = TipoCampo::Leitura, .largura = 10},
         {.campo = "ATTACH", .rotulo = "", .pronto = btnAttach}},
        {{.campo = "JUSTIFICATIVA_CANCELAMENTO", .rotulo = "Justificativa Cancelamento", .tipo = TipoCampo::Leitura,
          .colunas = 4}},
    });
    // The search button is looked up by its field and may come back null, so it is named only when
    // there is one.
    if (QAbstractButton* motorista = campos->botaoPesquisa(kCpf))
        motorista->setObjectName(QStringLiteral("SB_PesqEstado"));

    // A null campo names no single field, so the CPF may have changed too and the name is
    // refreshed. Changes to other fields are ignored, which spares a query for each of them.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(kCpf, Qt::CaseInsensitive) == 0)
            MostraNomeMotorista();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { MostraNomeMotorista(); });
    AoClicar(btnAttach, this, [this] { btnAttachClick(); });

    SetVar({.nivel2 = "Cadastro", .nivel3 = "Motorista", .nivel4 = "Agendamento",
            .paramRetorno1 = "@RET_ID_PAG_AGREGADO_AGENDAMENTO"});
    // Called last, when the query, the procedure, the fields, the signals and the SetVar values
    // are in place.
    FormCreate();
}

void TFCadAgregadoAgendamento::IncluirClick()
{
    // The base goes first because the defaults below are written into the new record it starts;
    // set earlier, they would go to whatever record was current.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("TP_DESCONTO")).setValue(false);
    Qry->fieldByName(QStringLiteral("CANCELADO")).setValue(false);
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setValue(UsuarioLogadoCurto);
}

// A schedule is never deleted: it is cancelled with the reason typed, saved as a change.
void TFCadAgregadoAgendamento::ExcluirClick()
{
    // Nothing happens while a record is being inserted or changed, so a cancellation is not mixed
    // with edits still unsaved.
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse || Cancelado())
        return;
    // MB_DEFBUTTON2 makes No the default button, so pressing Enter by reflex does not cancel the
    // schedule.
    if (MensagemSistema(this, QStringLiteral("Confirma Cancelamento?"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) !=
        IDYES)
        return;
    // A dismissed dialog and a text of blanks both end up as an empty string, and so both are
    // refused below.
    const QString justificativa =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Efetuar Cancelamento"),
                                        QStringLiteral("Por favor informa a justificativa para o cancelamento"))
            .value_or(QString())
            .trimmed();
    if (justificativa.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Para cancelar é obrigatório informar justificativa"), MB_ICONWARNING);
        return;
    }
    TFCadModel::AlterarClick();
    // The change may not have been opened by the base; without this test the fields below would be
    // written outside an edit.
    if (Qry->state() != DatasetState::Edit)
        return;
    Qry->fieldByName(QStringLiteral("CANCELADO")).setValue(true);
    // This is the local clock of the workstation, not the time of the database server.
    Qry->fieldByName(QStringLiteral("DT_CANCELAMENTO")).setValue(QDateTime::currentDateTime());
    Qry->fieldByName(QStringLiteral("USUA_CANCELAMENTO")).setValue(UsuarioLogadoCurto);
    Qry->fieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).setValue(justificativa);
    TFCadModel::GravarClick();
}

void TFCadAgregadoAgendamento::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Agendamentos de Remunerações de Agregados");
    pesquisa.config.tabela = QStringLiteral("PAG_AGREGADO_AGENDAMENTO");
    // The aliases in brackets are the names by which retornos asks for the columns below, so the
    // two must be changed together.
    pesquisa.config.colunas = QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO AS [ID], DS_PAG_AGREGADO_AGENDAMENTO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO, DS_PAG_AGREGADO_AGENDAMENTO");
    pesquisa.config.campoChave = QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO");
    pesquisa.config.ordem = QStringLiteral("ID_PAG_AGREGADO_AGENDAMENTO");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // An empty code means nothing was chosen, and the record on the screen stays as it was.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    // Refreshed after the load because the schedule just opened may be a cancelled one, whose
    // buttons must be locked.
    Botoes();
}

// A cancelled schedule is kept as it is: neither changed nor cancelled again.
void TFCadAgregadoAgendamento::Botoes()
{
    TFCadModel::Botoes();
    // Runs after the base so that its choice is not overwritten. The Browse test matters during a
    // cancellation, when CANCELADO is already true but the record is still in edit: the buttons
    // are then left as the base set them.
    if (Qry->state() == DatasetState::Browse && Cancelado()) {
        Alterar->setEnabled(false);
        Excluir->setEnabled(false);
    }
}

void TFCadAgregadoAgendamento::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The mark stays locked even during a change, so that it is set through ExcluirClick, which
    // demands a reason. The name edit stays enabled but read-only, so its text can still be
    // selected and copied.
    Controle(QStringLiteral("CANCELADO"))->setEnabled(false);
    EdtNomeMotorista->setEnabled(true);
    btnAttach->setEnabled(habilitado);
}

TFCadAgregadoAgendamentoArquivos* TFCadAgregadoAgendamento::btnAttachClick()
{
    // With the query closed the ID is taken as 0, which the test below treats as a schedule not
    // yet saved; files need a real ID to be tied to.
    const int id = Qry->isActive() ? Qry->fieldByName(kChave).asInteger() : 0;
    if (id <= 0) {
        MensagemSistema(this, QStringLiteral("Grave o agendamento antes de vincular arquivos."), MB_ICONINFORMATION);
        return nullptr;
    }
    auto* tela = new TFCadAgregadoAgendamentoArquivos(this);
    tela->setAttribute(Qt::WA_DeleteOnClose);
    // The window flag makes it a separate window although it has a parent; without it the screen
    // would be drawn inside this one. It is not modal and deletes itself on closing, so the
    // returned pointer is good only while it is open.
    tela->setWindowFlag(Qt::Window);
    tela->CarregaAgendamento(id);
    tela->show();
    return tela;
}

void TFCadAgregadoAgendamento::MostraNomeMotorista()
{
    // Signals can arrive with the query closed or empty; the CPF is then blank, and the name is
    // cleared without asking the database.
    const QString cpf = Qry->isActive() && !Qry->isEmpty() ? CampoAtual(*Qry, kCpf) : QString();
    EdtNomeMotorista->setText(
        cpf.isEmpty() ? QString()
                      : Qry->connection()
                            ->queryValue(QStringLiteral("select nome from dbo.motorista where cpf = :cpf"), {cpf})
                            .toString());
}

// Answers false when there is no record, so Botoes and ExcluirClick can ask without reading a
// field of a closed or empty query.
bool TFCadAgregadoAgendamento::Cancelado() const
{
    return Qry->isActive() && !Qry->isEmpty() && Qry->fieldByName(QStringLiteral("CANCELADO")).asBoolean();
}
