/*
 * Searches waybills in view_pesquisaawb and returns the chosen one through the global registers
 * RetornoPesquisa1 to RetornoPesquisa3. RetornoPesquisa1 works both ways: the constructor reads
 * the requested airline from it, and closing overwrites it with the result. FormShow then restores
 * the saved filters and applies that airline, LocalizarClick builds the query from the filled
 * edits, and confirming or closing settles the registers before the dialog ends.
 */
#include "airwaybills/tela/UPesqSimplesAwb.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFPesqSimplesAwb::TFPesqSimplesAwb(QWidget* parent) : TFPesqBase(parent, QStringLiteral("Localizar"))
{
    setObjectName(QStringLiteral("FPesqSimplesAwb"));
    setWindowTitle(QStringLiteral("Pesquisa de Awb"));
    // Kept in a member because the register is reused for the answer, and FormShow still needs the
    // request after construction.
    m_transportadoraFixa = RetornoPesquisa1.trimmed().toUpper();
    TabelaPesquisa = QStringLiteral("VIEW_PESQUISAAWB");
    DefineEditsVisiveis({QStringLiteral("AWB"), QStringLiteral("Transp.")});
    Edt(1)->setObjectName(QStringLiteral("Edt1"));
    Edt(2)->setObjectName(QStringLiteral("Edt2"));
    Edt(1)->installEventFilter(this);
    // The airline lookup's button, inside the airline edit.
    SB_PesqTransp = BotaoNoEdit(Edt(2), QStringLiteral("SB_PesqTransp"));
    connect(SB_PesqTransp, &QAbstractButton::clicked, this, [this] { executa([this] { SB_PesqTranspClick(); }); });
    edtcte = new QLineEdit(this);
    edtcte->setObjectName(QStringLiteral("edtcte"));
    edtmdfe = new QLineEdit(this);
    edtmdfe->setObjectName(QStringLiteral("edtmdfe"));
    layoutEdits()->addWidget(new QLabel(QStringLiteral("CT-e"), this), 2, 0);
    layoutEdits()->addWidget(edtcte, 3, 0, 1, 2);
    layoutEdits()->addWidget(new QLabel(QStringLiteral("MDF-e"), this), 2, 2);
    layoutEdits()->addWidget(edtmdfe, 3, 2, 1, 2);
    DefineColunasGrade({{QStringLiteral("AWB"), QStringLiteral("AWB")},
                        {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Cia")},
                        {QStringLiteral("DATA_AWB"), QStringLiteral("Data Emissão")},
                        {QStringLiteral("SIG_ORIGEM"), QStringLiteral("Origem")},
                        {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino")},
                        {QStringLiteral("EMISSOR"), QStringLiteral("Emissor")}});
    setKeyPreview(true);
    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    DBGrid_Nivel1->onDblClick = [this] { executa([this] { btnConfirmaClick(); }); };
}

void TFPesqSimplesAwb::FormShow()
{
    CarregaImagensFormulario(this);
    // Restoring comes first, so that the airline set below replaces anything the saved filters put
    // in that edit.
    RestauraFiltros();
    // The airline filter is not remembered: it is the request's, or empty.
    Edt(2)->setText(m_transportadoraFixa);
    // The search button has to be locked together with the edit, since its click writes the
    // airline by code, which a disabled edit still accepts.
    Edt(2)->setEnabled(m_transportadoraFixa.isEmpty());
    SB_PesqTransp->setEnabled(m_transportadoraFixa.isEmpty());
    // A request for a fixed airline starts with an empty number instead of the one restored from
    // the last use.
    if (!m_transportadoraFixa.isEmpty())
        Edt(1)->clear();
}

// The number takes digits and the requisition letter "R" only: true when the key is dropped.
bool TFPesqSimplesAwb::Edt1KeyPress(const QKeyEvent& tecla) const
{
    const QString texto = tecla.text();
    // Keys without text, such as the arrows, and control characters, such as Backspace or Ctrl+V,
    // pass through. Lower-case "r" passes as well, because the comparison is made in upper case.
    return texto.size() == 1 && texto.at(0).isPrint() && !texto.at(0).isDigit() && texto.toUpper() != QLatin1String("R");
}

bool TFPesqSimplesAwb::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edt(1) && event->type() == QEvent::KeyPress && Edt1KeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    return TFPesqBase::eventFilter(watched, event);
}

// The airline alone is not enough to search: a number, a CT-e key or an MDF-e key is required.
// That check also guarantees at least one condition, so the "where" is never left empty.
void TFPesqSimplesAwb::LocalizarClick()
{
    const QString numero = Edt(1)->text().trimmed();
    const QString cte = edtcte->text().trimmed();
    const QString mdfe = edtmdfe->text().trimmed();
    if (numero.isEmpty() && cte.isEmpty() && mdfe.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o número do AWB!"), MB_ICONINFORMATION);
        return;
    }
    // Each condition is added together with its value, keeping both lists in the same order.
    // Number 123 as a contained search with airline ab gives the values "%123%" and "AB", in that
    // order.
    QStringList condicoes;
    QVariantList valores;
    if (!numero.isEmpty()) {
        // Compared as the lookup indexes compare, so that a contained number uses its index.
        condicoes << (CbContem->isChecked() ? QStringLiteral("dbo.normaliza(awb) like dbo.normaliza(:awb)")
                                            : QStringLiteral("dbo.normaliza(awb) = dbo.normaliza(:awb)"));
        valores << (CbContem->isChecked() ? QLatin1Char('%') + numero + QLatin1Char('%') : numero);
    }
    if (!Edt(2)->text().trimmed().isEmpty()) {
        condicoes << QStringLiteral("sig_transportadora = :transp");
        valores << Edt(2)->text().trimmed().toUpper();
    }
    if (!cte.isEmpty()) {
        condicoes << QStringLiteral("cd_cte = :cte");
        valores << cte;
    }
    if (!mdfe.isEmpty()) {
        condicoes << QStringLiteral("cd_mdfe = :mdfe");
        valores << mdfe;
    }
    QrySelecao->close();
    QrySelecao->setSql(QStringLiteral("select * from dbo.view_pesquisaawb where ") + condicoes.join(QStringLiteral(" and ")));
    QrySelecao->setParamValues(valores);
    QrySelecao->open();
}

void TFPesqSimplesAwb::btnConfirmaClick()
{
    // Filters are saved only on confirmation; closing with btnFechar leaves the saved ones as they
    // were.
    GravaFiltros();
    if (QrySelecao->isActive()) {
        RetornoPesquisa1 = valorAtual(QStringLiteral("AWB"));
        RetornoPesquisa2 = valorAtual(QStringLiteral("SIG_TRANSPORTADORA"));
        RetornoPesquisa3 = valorAtual(QStringLiteral("TIPO_TRANSP"));
    } else {
        // No search was run, so there is nothing to return. The registers are emptied because
        // RetornoPesquisa1 may still hold the requested airline, which the caller would take for a
        // waybill number.
        LimpaRetornoPesquisa(1, 3);
    }
    Encerra(QDialog::Accepted);
}

void TFPesqSimplesAwb::btnFecharClick()
{
    // Closing must also wipe the requested airline from RetornoPesquisa1, for the same reason as
    // an unsearched confirmation.
    LimpaRetornoPesquisa(1, 3);
    Encerra(QDialog::Rejected);
}

void TFPesqSimplesAwb::SB_PesqTranspClick()
{
    Edt(2)->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora")));
}
