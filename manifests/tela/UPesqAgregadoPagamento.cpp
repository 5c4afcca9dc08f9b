/*
 * Searches the pays of contracted drivers and hands the chosen ID to the caller through the global
 * RetornoPesquisa1. LocalizarClick binds the three edits to a database function, and OK is enabled
 * when that search finds rows. The filters are restored on construction and stored when a row is
 * confirmed.
 */
#include "manifests/tela/UPesqAgregadoPagamento.h"

#include <QCheckBox>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Dataset.h"

namespace {
// The section of Korvelta.ini the filters are remembered in.
const QString kSecaoFiltros = QStringLiteral("Pesquisa de Pagamentos de Agregados");
}  // namespace

TFPesqAgregadoPagamento::TFPesqAgregadoPagamento(QWidget* parent) : TFPesqBase(parent, QStringLiteral("Localizar"))
{
    setObjectName(QStringLiteral("FPesqAgregadoPagamento"));
    setWindowTitle(QStringLiteral("Pesquisa de Remuneração de Veículos"));
    DefineEditsVisiveis({QStringLiteral("CPF Motorista"), QStringLiteral("Nome Motorista"), QStringLiteral("Romaneio")});
    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    RestauraFiltros(kSecaoFiltros);
}

void TFPesqAgregadoPagamento::FormShow()
{
    btnConfirma->setEnabled(QrySelecao->isActive() && !QrySelecao->isEmpty());
    Edt1()->setFocus();
}

void TFPesqAgregadoPagamento::LocalizarClick()
{
    // With CbContem checked "silva" becomes "%SILVA%", otherwise "SILVA". An empty edit stays
    // empty instead of turning into "%%".
    const auto filtro = [this](const QLineEdit* edit) {
        const QString texto = edit->text().trimmed().toUpper();
        return texto.isEmpty() || !CbContem->isChecked() ? texto : QLatin1Char('%') + texto + QLatin1Char('%');
    };
    bool numero = false;
    const int romaneio = Edt3()->text().trimmed().toInt(&numero);
    QrySelecao->close();
    QrySelecao->setSql(QStringLiteral("select * from dbo.stored_fk_pag_agregado(:session, :cpf, :rol, :nome)"));
    // The values follow the placeholders, not the edits: the manifest number of Edt3 goes before
    // the name of Edt2. Text that is no integer is sent as null.
    QrySelecao->setParamValues({SessaoWebUsuario(), filtro(Edt1()),
                                numero ? QVariant(romaneio) : QVariant(), filtro(Edt2())});
    QrySelecao->open();
    btnConfirma->setEnabled(!QrySelecao->isEmpty());
}

void TFPesqAgregadoPagamento::btnConfirmaClick()
{
    // OK without a row leaves the dialog open and the filters unsaved.
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return;
    GravaFiltros(kSecaoFiltros);
    RetornoPesquisa1 = valorAtual(QStringLiteral("ID"));
    Encerra(QDialog::Accepted);
}

void TFPesqAgregadoPagamento::btnFecharClick()
{
    RetornoPesquisa1.clear();
    Encerra(QDialog::Rejected);
}
