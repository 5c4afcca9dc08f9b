#include "forms/UCadModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaComplexa.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

TFCadModel::TFCadModel(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
}

void TFCadModel::montaTela()
{
    setObjectName(QStringLiteral("FCadModel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Incluir"), &TFCadModel::IncluirClick);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), &TFCadModel::AlterarClick);
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Excluir"), &TFCadModel::ExcluirClick);
    ToolBar->addSeparator();
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar"), &TFCadModel::GravarClick);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), &TFCadModel::CancelarClick);
    ToolBar->addSeparator();
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), &TFCadModel::PesquisarClick);
    ToolBar->addSeparator();
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("&Sair"), &TFCadModel::SairClick);
    layout->addWidget(ToolBar);

    Painel = new QWidget(this);
    Painel->setObjectName(QStringLiteral("Painel"));
    layout->addWidget(Painel, 1);

    korv::db::Connection* conexao = FDMDataBase ? FDMDataBase->ADODatabase : nullptr;
    Qry = new korv::db::Dataset(this);
    Qry->setObjectName(QStringLiteral("Qry"));
    Qry->setConnection(conexao);
    Qry->setUpdateMode(korv::db::UpdateMode::Cached);
    ds = new korv::ui::DataSource(Qry, this);
    ds->setObjectName(QStringLiteral("ds"));
    ds->setAutoEdit(false);
    Stored = new korv::db::StoredProc(this);
    Stored->setObjectName(QStringLiteral("Stored"));
    Stored->setConnection(conexao);

    PopupMenu1CadModel = new QMenu(this);
    PopupMenu1CadModel->setObjectName(QStringLiteral("PopupMenu1CadModel"));
    Exportar1 = PopupMenu1CadModel->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this, [this] { executaAcao(&TFCadModel::Exportar1Click); });
}

QPushButton* TFCadModel::botao(const QString& nome, const QString& legenda, void (TFCadModel::*handler)())
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { executaAcao(handler); });
    return button;
}

void TFCadModel::executaAcao(void (TFCadModel::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
}

void TFCadModel::SetVar(const QString& nivel2, const QString& nivel3, const QString& paramRetorno1,
                        const QString& paramRetorno2, bool chaveSimples, const QString& nivel4,
                        bool pedeMotivo, int tipoMotivo)
{
    Nivel2 = nivel2;
    Nivel3 = nivel3;
    ParamRetorno1 = paramRetorno1.toLower();
    ParamRetorno2 = paramRetorno2.toLower();
    ChaveSimples = chaveSimples;
    Nivel4 = nivel4;
    PedeMotivo = pedeMotivo;
    TipoMotivo = tipoMotivo;
    Botoes();
}

void TFCadModel::CarregaStored()
{
    PreencheParametrosStored(*Stored, *Qry, Acao);
    if (korv::db::Param* acaoWeb = Stored->findParam(QStringLiteral("@ACAO_WEB")))
        acaoWeb->value = QStringLiteral("N");
}

void TFCadModel::Botoes()
{
    if (Nivel4.isEmpty())
        BotoesNivel3();
    else
        BotoesNivel4();
}

namespace {

BotoesTela botoesDe(TFCadModel& form)
{
    BotoesTela botoes;
    botoes.pesquisar = form.Pesquisar;
    botoes.sair = form.Sair;
    botoes.cancelar = form.Cancelar;
    botoes.gravar = form.Gravar;
    botoes.excluir = form.Excluir;
    botoes.alterar = form.Alterar;
    botoes.incluir = form.Incluir;
    return botoes;
}

}  // namespace

void TFCadModel::BotoesNivel3()
{
    HabilitaBotoesAcesso(Qry, ds, UsuarioLogado, Nivel2, Nivel3, botoesDe(*this));
}

void TFCadModel::BotoesNivel4()
{
    HabilitaBotoesNivel4(Qry, ds, UsuarioLogado, Nivel4, Nivel3, Nivel2, botoesDe(*this));
}

void TFCadModel::FormCreate()
{
    SeparaTitulo();
    m_primeiroResize = true;
    HabilitaControles(this, false);
    Botoes();
    RedirecionaConexaoTarifario(this);
}

void TFCadModel::SeparaTitulo()
{
    TituloCompleto = windowTitle();
    const qsizetype espaco = TituloCompleto.lastIndexOf(QLatin1Char(' '));
    TituloCurto = espaco < 0 ? QString() : TituloCompleto.mid(espaco + 1);
}

void TFCadModel::FormShow()
{
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    AtribuiMenuExportar();
    unsetCursor();
}

void TFCadModel::AtribuiMenuExportar()
{
    for (korv::ui::DBGrid* grid : findChildren<korv::ui::DBGrid*>())
        grid->setPopupMenu(PopupMenu1CadModel);
}

void TFCadModel::FormClose()
{
    Qry->close();
}

void TFCadModel::FormKeyPress(QChar& key)
{
    TrataTecla(key);
    FiltraTecla(key);
}

void TFCadModel::FormResize()
{
    if (m_primeiroResize) {
        m_primeiroResize = false;
        return;
    }
    setWindowTitle(isMinimized() ? TituloCurto : TituloCompleto);
}

void TFCadModel::IncluirClick()
{
    Acao = QStringLiteral("I");
    if (ChaveSimples)
        IncluiTabelaSimples(*Qry, ds);
    else
        IncluiTabelaComplexa(*Qry, ds);
    LimpaEdits(this);
    HabilitaControles(this, true);
    Botoes();
}

void TFCadModel::AlterarClick()
{
    Acao = QStringLiteral("A");
    if (ChaveSimples)
        AlteraTabelaSimples(*Qry, ds);
    else
        AlteraTabelaComplexa(*Qry, ds);
    HabilitaControles(this, true);
    Botoes();
}

void TFCadModel::SolicitaMotivo()
{
    const QString classe = QStringLiteral("TFLogAlteracao");
    std::unique_ptr<QWidget> dialogo(korv::ui::FormRegistry::create(classe));
    if (!dialogo) {
        MensagemSistema(this, QStringLiteral("%1 não está disponível nesta versão.").arg(classe),
                        MB_ICONWARNING);
        throw korv::db::Abort();
    }
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    dialogo->setProperty("TipoMotivo", TipoMotivo);
    dialogo->setProperty("MotivoPedido1", MotivoPedido[0]);
    dialogo->setProperty("MotivoPedido2", MotivoPedido[1]);
    if (auto* dialog = qobject_cast<QDialog*>(dialogo.get()))
        korv::ui::DialogHost::exec(*dialog);
    else
        korv::ui::DialogHost::execWidget(*dialogo);
}

void TFCadModel::GravarClick()
{
    // What is still being typed belongs to the record that is saved.
    Qry->updateRecord();
    if (PedeMotivo)
        SolicitaMotivo();
    Stored->close();
    CarregaStored();
    Stored->execute();

    const QString chave1 = Stored->parameters().byName(ParamRetorno1).asString();
    if (ChaveSimples)
        AbreTabelaSimplesPorChave(*Qry, ds, chave1);
    else
        AbreTabelaComplexaPorChave(*Qry, ds, chave1, Stored->parameters().byName(ParamRetorno2).asString());

    HabilitaControles(this, false);
    Botoes();
    Acao.clear();
    if (Incluir->isEnabled() && Incluir->isVisible())
        Incluir->setFocus();
}

void TFCadModel::ExcluirClick()
{
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão?"),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES)
        return;
    if (PedeMotivo)
        SolicitaMotivo();
    Acao = QStringLiteral("E");
    CarregaStored();
    Stored->execute();
    if (ChaveSimples)
        ReabreTabelaSimples(*Qry, ds);
    else
        FechaTabelaComplexa(*Qry, ds);
    Botoes();
}

void TFCadModel::CancelarClick()
{
    if (ChaveSimples)
        CancelaTabelaSimples(*Qry, ds);
    else
        CancelaTabelaComplexa(*Qry, ds);
    HabilitaControles(this, false);
    Botoes();
}

void TFCadModel::PesquisarClick()
{
    Botoes();
}

void TFCadModel::SairClick()
{
    close();
}

void TFCadModel::Exportar1Click()
{
    MensagemSistema(this, QStringLiteral("A exportação de grades não está disponível nesta versão."),
                    MB_ICONWARNING);
}

void TFCadModel::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    FormShow();
}

void TFCadModel::closeEvent(QCloseEvent* event)
{
    FormClose();
    korv::ui::Form::closeEvent(event);
}

void TFCadModel::keyPressEvent(QKeyEvent* event)
{
    if (!event->text().isEmpty()) {
        QChar key = event->text().front();
        FormKeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    korv::ui::Form::keyPressEvent(event);
}

void TFCadModel::changeEvent(QEvent* event)
{
    korv::ui::Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
}

void TFCadModel::resizeEvent(QResizeEvent* event)
{
    korv::ui::Form::resizeEvent(event);
    FormResize();
}
