/*
 * The widgets hold what the user typed and m_emissao holds the rules and the outcome; the handlers
 * of this screen carry data between the two. A handler calls paraEngine, then one engine method,
 * then daEngine, so the engine works on the current fields and the screen shows what it left
 * behind. The constructor gives the engine its connection, hooks, group and sector before the
 * series are loaded. ImprimeHouseND follows the same print path without a click: it sets the
 * options, shows the window minimized and calls ImprimirClick.
 */
#include "documents/telas/URelHouse.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEnviaControleDoctosFiscais.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"

TFRelHouse::TFRelHouse(QWidget* parent) : TTelaDocumentoFiscal(parent, QStringLiteral("House"), true)
{
    setObjectName(QStringLiteral("FRelHouse"));
    setWindowTitle(QStringLiteral("Impressão de CTA"));
    GB_Manifesto->setEnabled(false);
    GanchosDocumentoFiscal g = ganchos();
    m_emissao = std::make_unique<TEmissaoHouse>(*FDMDataBase->ADODatabase, g);
    // The lambda reads DialogoImpressora when a house prints, not when the hook is set, so the
    // false that ImprimeHouseND assigns later takes effect. Text that is not a whole number
    // becomes 0 in toInt.
    m_emissao->imprimeHouse = [this](const QString& house, const QDateTime& emissao) {
        ImprimeHouse(house.toInt(), m_emissao->grupo.toInt(), m_emissao->nd.toInt(),
                     DialogoImpressora, QStringLiteral("STORED_TRAZ_CUBAGEM_HOUSE"),
                     QStringLiteral("STORED_Traz_NoTaFiscal_House"), emissao);
    };
    m_emissao->grupoLogado = GrupoEmpresaLogado;
    m_emissao->setor = SetorUsuario;
    // This goes through m_emissao, so it has to come after the engine is created.
    CarregaSeriesCTA(GrupoEmpresaLogado);
    ckDacte->setEnabled(PermiteEmitirCTeAereo());

    AoSair(Edt_Numero_ND, this, [this] { Edt_Numero_NDExit(); });
    AoSair(Edt_Documento, this, [this] { Edt_HouseExit(); });
    AoSair(EdtAliqICMS, this, [this] { Edt_Numero_ND->setFocus(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

TFRelHouse::~TFRelHouse() = default;

// Coming back to the screen checks its company group again, as leaving the group's field does.
bool TFRelHouse::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        ExecutaAcao(this, [this] { Edt_EmpresaExit(); });
    return TTelaDocumentoFiscal::event(event);
}

void TFRelHouse::paraEngine()
{
    m_emissao->grupo = Edt_Empresa->text().trimmed();
    m_emissao->nd = Edt_Numero_ND->text().trimmed();
    m_emissao->house = Edt_Documento->text().trimmed();
    m_emissao->aliquotaDigitada = EdtAliqICMS->text();
    m_emissao->aliquotaEditavel = !EdtAliqICMS->isReadOnly();
    m_emissao->opcoes.eletronico = ckDacte->isChecked();
    m_emissao->opcoes.copias = Copias;
    // The focus request is reset before each engine call; otherwise daEngine would move the focus
    // again for a request left by an earlier call.
    m_emissao->foco = TEmissaoHouse::Campo::Nenhum;
    // An empty combo leaves the engine's selected series as it was.
    if (EdtSerieDoc->count() > 0)
        m_emissao->series.selecionada = EdtSerieDoc->currentText();
}

void TFRelHouse::daEngine()
{
    Edt_Empresa->setText(m_emissao->grupo);
    Edt_Numero_ND->setText(m_emissao->nd);
    Edt_Documento->setText(m_emissao->house);
    mostraSeries(m_emissao->series, m_emissao->grupoDoc);
    mostraPrevia(m_emissao->previa, m_emissao->chaveCTe, m_emissao->statusCTe);
    HabilitaAliquotaICMS(m_emissao->aliquotaEditavel);
    // Alterar can be switched on here but not off, while Imprimir follows the engine both ways.
    Alterar->setEnabled(Alterar->isEnabled() || m_emissao->alterarHabilitado);
    Imprimir->setEnabled(m_emissao->imprimirHabilitado);
    switch (m_emissao->foco) {
    case TEmissaoHouse::Campo::Grupo: Edt_Empresa->setFocus(); break;
    case TEmissaoHouse::Campo::ND: Edt_Numero_ND->setFocus(); break;
    case TEmissaoHouse::Campo::House: Edt_Documento->setFocus(); break;
    case TEmissaoHouse::Campo::Nenhum: break;
    }
}

void TFRelHouse::ImprimeHouseND(int grupo, int nd, int house, bool pergunta, bool reimprimeSilencioso, bool somenteFaturado,
                                int grupoDoc, const QString& serie, bool aceitaFaturado, bool semImpressao, bool eletronico,
                                int copias)
{
    OpcoesEmissaoHouse& o = m_emissao->opcoes;
    o.grupo = grupo;
    o.nd = nd;
    o.numero = house;
    o.pergunta = pergunta;
    o.reimprimeSilencioso = reimprimeSilencioso;
    o.somenteFaturado = somenteFaturado;
    o.aceitaFaturado = aceitaFaturado;
    // A silent reprint wins over semImpressao: with both true, the option becomes false.
    o.semImpressao = reimprimeSilencioso ? false : semImpressao;
    // Zero for the group and an empty series mean "keep what the screen already has".
    if (grupoDoc != 0)
        edtGrupoDoc->setText(QString::number(grupoDoc));
    if (!serie.isEmpty())
        EdtSerieDoc->setCurrentText(serie);
    ckDacte->setChecked(eletronico);
    Copias = copias;
    DialogoImpressora = false;
    // Minimized is set before show, so the window does not first appear at its normal size.
    setWindowState(Qt::WindowMinimized);
    show();
    QApplication::processEvents();
    ImprimirClick();
}

void TFRelHouse::ImprimeHouseND(int grupo, int nd, int house, bool eletronico, int copias, bool)
{
    ImprimeHouseND(grupo, nd, house, false, true, false, 0, QString(), true, false, eletronico, copias);
}

void TFRelHouse::Edt_Numero_NDExit()
{
    paraEngine();
    CursorEspera espera;
    m_emissao->ChecaND();
    daEngine();
}

void TFRelHouse::Edt_HouseExit()
{
    paraEngine();
    m_emissao->ChecaHouse();
    daEngine();
}

void TFRelHouse::ImprimirClick()
{
    paraEngine();
    m_emissao->Imprimir();
    daEngine();
}

void TFRelHouse::ImprimeCTeCTA(bool quieto)
{
    ImprimeCTe(quieto);
}

bool TFRelHouse::PermiteEmitirCTeAereo()
{
    return PermiteEmitirCTe(*FDMDataBase->ADODatabase, GrupoEmpresaLogado, UsuarioLogadoCurto, true);
}

void TFRelHouse::CarregaSeriesCTA(int grupo)
{
    m_emissao->DefineGrupoDoc(grupo);
    mostraSeries(m_emissao->series, grupo);
}
