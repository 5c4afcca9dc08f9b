/*
 * Builds a dialog with three filters and a layout choice, and turns what its widgets hold into the
 * parameters of a report. Leaving the carrier or origin edit checks its code against the database,
 * and a carrier that exists also refills the validity list, so the validities on offer follow from
 * the carrier. Printing keeps no copy of the filters: ArquivoRelatorio, VigenciaEscolhida and
 * MontaRelatorio read the widgets afresh at each call.
 */
#include "pickups/tela/URelTarifario_Awb_Geral.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "pickups/tela/UAuditoriaTarifario.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"

TFRelTarifario_Awb_Geral::TFRelTarifario_Awb_Geral(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FRelTarifario_Awb_Geral"));
    setWindowTitle(QString::fromUtf8("Tarifário Awb Geral"));
    // Qt deletes the dialog once it is closed, so it must be created with new, and a pointer to it
    // must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    FormCreate();
}

TFRelTarifario_Awb_Geral::~TFRelTarifario_Awb_Geral() = default;

void TFRelTarifario_Awb_Geral::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    // Takes the two member pointers by reference and sets them, since they have no value until
    // montaTela runs.
    const auto comPesquisa = [this, campos](QLineEdit*& edit, QToolButton*& botao, const char* nomeEdit,
                                            const char* nomeBotao, const QString& rotulo, int tamanho) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(nomeEdit));
        // Qt cuts text to this length when it is set by code too, so a search result is held to
        // three characters like a typed one.
        edit->setMaxLength(tamanho);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), edit));
        MaiusculasAoDigitar(edit);
        botao = qobject_cast<QToolButton*>(CriaBotaoPesquisa(this, QString::fromLatin1(nomeBotao), rotulo));
        auto* linha = new QHBoxLayout;
        linha->addWidget(edit);
        linha->addWidget(botao);
        campos->addRow(rotulo, linha);
    };
    comPesquisa(Edt_Transportadora, SB_PesqTransp, "Edt_Transportadora", "SB_PesqTransp", QStringLiteral("Transportadora"), 3);
    // The button named for the destination belongs to the origin edit: SB_PesqDestinoClick fills
    // Edt_Origem.
    comPesquisa(Edt_Origem, SB_PesqDestino, "Edt_Origem", "SB_PesqDestino", QStringLiteral("Origem"), 3);
    cbVigencia = new QComboBox(this);
    cbVigencia->setObjectName(QStringLiteral("cbVigencia"));
    // Not editable, so the text is either blank or a date that Edt_TransportadoraExit put there.
    cbVigencia->setEditable(false);
    campos->addRow(QString::fromUtf8("Vigência"), cbVigencia);
    layout->addLayout(campos);

    // The two radio buttons share this parent, which is what makes Qt keep them exclusive.
    auto* grupoTE = new QGroupBox(QStringLiteral("Imprimir TE"), this);
    grupoTE->setObjectName(QStringLiteral("RadioGroup1"));
    auto* opcoes = new QHBoxLayout(grupoTE);
    RbImprimirTESim = new QRadioButton(QStringLiteral("Sim"), grupoTE);
    RbImprimirTESim->setObjectName(QStringLiteral("RbImprimirTESim"));
    RbImprimirTESim->setChecked(true);
    RbImprimirTENao = new QRadioButton(QString::fromUtf8("Não"), grupoTE);
    RbImprimirTENao->setObjectName(QStringLiteral("RbImprimirTENao"));
    opcoes->addWidget(RbImprimirTESim);
    opcoes->addWidget(RbImprimirTENao);
    layout->addWidget(grupoTE);
    CriaBotoesRelatorio(this, layout, Imprimir, Sair);

    // Connected last, because these calls need the widgets created above.
    AoSair(Edt_Transportadora, this, [this] { Edt_TransportadoraExit(); });
    AoSair(Edt_Origem, this, [this] { Edt_OrigemExit(); });
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    AoClicar(SB_PesqDestino, this, [this] { SB_PesqDestinoClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
}

void TFRelTarifario_Awb_Geral::FormCreate()
{
    RedirecionaConexaoTarifario(this);
}

// Checks the carrier and, when it exists, lists the validities of its tariffs, newest first.
void TFRelTarifario_Awb_Geral::Edt_TransportadoraExit()
{
    const QString sigla = Edt_Transportadora->text().trimmed().toUpper();
    if (sigla.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_Transportadora"), QStringLiteral("@SIGLA"), sigla)) {
        MensagemSistema(this, QString::fromUtf8("Transportadora não Existe."), MB_ICONWARNING | MB_OK);
        // Emptied before the focus returns: leaving the edit again then takes the early return
        // above instead of repeating the warning.
        Edt_Transportadora->clear();
        Edt_Transportadora->setFocus();
        return;
    }
    korv::db::Dataset vigencias(FDMDataBase->ADODatabase,
                                QStringLiteral("select distinct vigencia from dbo.tarawb "
                                               "where sig_transportadora = :sig_transportadora order by vigencia desc"));
    // This dataset is created after FormCreate has run, so it is redirected here by itself, and
    // before open, while the query has not run yet.
    RedirecionaDataSet(vigencias);
    vigencias.setParamValues({sigla});
    vigencias.open();
    // Refilling drops the earlier choice: Qt makes the first item added to an empty list the
    // current one, here the blank entry.
    cbVigencia->clear();
    cbVigencia->addItem(QString());  // no validity chosen: every validity
    // VigenciaEscolhida parses this same format back, so both must change together: 5 March 2024
    // is listed as 05/03/2024.
    for (; !vigencias.eof(); vigencias.next())
        cbVigencia->addItem(vigencias.field(0).asDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFRelTarifario_Awb_Geral::Edt_OrigemExit()
{
    const QString sigla = Edt_Origem->text().trimmed().toUpper();
    if (sigla.isEmpty())
        return;
    if (!ChaveExiste(QStringLiteral("STORED_FK_SiglaAerea"), QStringLiteral("@SIGLA"), sigla)) {
        MensagemSistema(this, QString::fromUtf8("Sigla Aérea não Existe."), MB_ICONWARNING | MB_OK);
        Edt_Origem->clear();
        Edt_Origem->setFocus();
    }
}

// The focus goes to the edit so that leaving it runs Edt_TransportadoraExit, which checks the code
// and fills the validities.
void TFRelTarifario_Awb_Geral::SB_PesqTranspClick()
{
    Edt_Transportadora->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora")).trimmed());
    if (Edt_Transportadora->isEnabled() && Edt_Transportadora->isVisible())
        Edt_Transportadora->setFocus();
}

void TFRelTarifario_Awb_Geral::SB_PesqDestinoClick()
{
    Edt_Origem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

// A blank text does not parse as a date, so the blank entry and a list not yet filled both give
// nullopt.
std::optional<QDate> TFRelTarifario_Awb_Geral::VigenciaEscolhida() const
{
    const QDate data = QDate::fromString(cbVigencia->currentText().trimmed(), QStringLiteral("dd/MM/yyyy"));
    return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

QString TFRelTarifario_Awb_Geral::ArquivoRelatorio() const
{
    return CaminhoPastaSistema(RbImprimirTENao->isChecked() ? QStringLiteral("Tarifario_Awb_Geral_2.rpt")
                                                            : QStringLiteral("Tarifario_Awb_Geral.rpt"));
}

// Defines all three parameters each time, a blank filter as a null value. The definition is loaded
// from the path ArquivoRelatorio gives, which ImprimirClick has passed to BaixaRelatorio
// beforehand.
korv::report::Relatorio TFRelTarifario_Awb_Geral::MontaRelatorio() const
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(ArquivoRelatorio()));
    // "abc" becomes "ABC"; an empty edit becomes a null QVariant, not an empty string.
    const auto textoOuNulo = [](const QLineEdit* edit) {
        const QString texto = edit->text().trimmed().toUpper();
        return texto.isEmpty() ? QVariant() : QVariant(texto);
    };
    relatorio.defineParametro(QStringLiteral("sig_transportadora"), textoOuNulo(Edt_Transportadora));
    relatorio.defineParametro(QStringLiteral("sig_origem"), textoOuNulo(Edt_Origem));
    const std::optional<QDate> vigencia = VigenciaEscolhida();
    relatorio.defineParametro(QStringLiteral("vigencia"), vigencia ? QVariant(*vigencia) : QVariant());
    return relatorio;
}

void TFRelTarifario_Awb_Geral::avisaAuditoria()
{
    m_auditoriaAvisada = AvisaAuditoriaTarifario(this);
}

void TFRelTarifario_Awb_Geral::ImprimirClick()
{
    CursorEspera espera;
    // The alert comes before the report is fetched or built, so it also goes out for a print that
    // fails further on.
    avisaAuditoria();
    if (!BaixaRelatorio(ArquivoRelatorio()))
        return;
    // Only a formula error becomes a message here; other exceptions pass on to the caller.
    try {
        korv::report::Relatorio relatorio = MontaRelatorio();
        ExecutaCrystal(relatorio);
    } catch (const korv::report::ErroFormula& erro) {
        MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
    }
}
