/*
 * Prints the invoices of a period for a client, optionally narrowed to a list of invoice numbers
 * that the user builds on the screen. ExecutarClick adds a number or a range to lstFatura, and the
 * Delete key takes one out. The list widget is itself the store: Faturas reads the numbers back
 * from its rows, both to avoid duplicates when adding and to fill the filter when printing. Filtro
 * gathers the screen's state, and ImprimirClick picks the report with or without remarks.
 */
#include "billing/relatorios/URelFatura_Cliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFRelFatura_Cliente::TFRelFatura_Cliente(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFatura_Cliente"), QStringLiteral("Fatura por Cliente"))
{
    criaCliente();
    auto* radio = new QGroupBox(QStringLiteral("Faturas por"), this);
    radio->setObjectName(QStringLiteral("Radio_Fatura"));
    // Both buttons have the group box as parent, which makes them exclude each other; issue date
    // is the initial choice.
    Radio_FaturaEmissao = new QRadioButton(QStringLiteral("Emissão"), radio);
    Radio_FaturaEmissao->setObjectName(QStringLiteral("Radio_FaturaEmissao"));
    Radio_FaturaEmissao->setChecked(true);
    Radio_FaturaVencimento = new QRadioButton(QStringLiteral("Vencimento"), radio);
    Radio_FaturaVencimento->setObjectName(QStringLiteral("Radio_FaturaVencimento"));
    auto* linhaRadio = new QHBoxLayout(radio);
    linhaRadio->addWidget(Radio_FaturaEmissao);
    linhaRadio->addWidget(Radio_FaturaVencimento);
    m_grade->addWidget(radio, m_linha++, 0, 1, 2);
    criaPeriodo();
    CbObs = new QCheckBox(QStringLiteral("Imprimir Observações"), this);
    CbObs->setObjectName(QStringLiteral("CbObs"));
    m_grade->addWidget(CbObs, m_linha++, 0);
    m_grade->addWidget(new QLabel(QStringLiteral("Imprimir somente as Faturas:"), this), m_linha++, 0, 1, 2);
    EdtFatura = new QLineEdit(this);
    EdtFatura->setObjectName(QStringLiteral("EdtFatura"));
    SoDigitos(EdtFatura);
    EdtFatura1 = new QLineEdit(this);
    EdtFatura1->setObjectName(QStringLiteral("EdtFatura1"));
    SoDigitos(EdtFatura1);
    Executar = new QPushButton(QStringLiteral("Executar"), this);
    Executar->setObjectName(QStringLiteral("Executar"));
    auto* faixa = new QHBoxLayout;
    faixa->addWidget(EdtFatura);
    faixa->addWidget(EdtFatura1);
    faixa->addWidget(Executar);
    m_grade->addLayout(faixa, m_linha++, 0, 1, 2);
    lstFatura = new QListWidget(this);
    lstFatura->setObjectName(QStringLiteral("lstFatura"));
    m_grade->addWidget(lstFatura, m_linha++, 0, 1, 2);
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    connect(EdtFatura, &QLineEdit::returnPressed, this, [this] { ExecutarClick(); });
    connect(EdtFatura1, &QLineEdit::returnPressed, this, [this] { ExecutarClick(); });
    // Lets eventFilter see the Delete key before the list does.
    lstFatura->installEventFilter(this);
    criaBotoes();
}

bool TFRelFatura_Cliente::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lstFatura && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete && lstFatura->currentItem()) {
        // takeItem hands ownership of the row to the caller, so without the delete it would leak.
        // The filter has already checked that there is a current item.
        delete lstFatura->takeItem(lstFatura->currentRow());
        return true;
    }
    return TTelaRelatorioFaturamento::eventFilter(objeto, evento);
}

// Works on plain texts and a list, without touching the screen. With 5 and 6 already in the list,
// adding 6 to 8 gives 5, 6, 7, 8: the known 6 is skipped and the order is kept.
bool TFRelFatura_Cliente::AcrescentaFaixa(QList<int>& lista, const QString& de, const QString& ate)
{
    bool ok1 = false, ok2 = false;
    const int primeira = de.trimmed().toInt(&ok1);
    const int ultima = (ate.trimmed().isEmpty() ? de : ate).trimmed().toInt(&ok2);
    // The difference is taken in 64 bits because two int values far apart could overflow. With the
    // limit of 1000, the range 1 to 1000 differs by 999 and passes, while 1 to 1001 is refused.
    if (!ok1 || !ok2 || qint64(ultima) - primeira >= kMaximoFaixa)
        return false;
    for (int numero = primeira; numero <= ultima; ++numero)
        if (!lista.contains(numero))
            lista << numero;
    return true;
}

QList<int> TFRelFatura_Cliente::Faturas() const
{
    QList<int> faturas;
    for (int i = 0; i < lstFatura->count(); ++i)
        faturas << lstFatura->item(i)->text().toInt();
    return faturas;
}

void TFRelFatura_Cliente::ExecutarClick()
{
    if (EdtFatura->text().trimmed().isEmpty())
        return;
    // A single number becomes a range of one. The end field must be filled here, since its text is
    // copied back to the start field below.
    if (EdtFatura1->text().trimmed().isEmpty())
        EdtFatura1->setText(EdtFatura->text());
    // A copy of the rows is extended, so a refused range leaves the list on the screen as it was.
    QList<int> faturas = Faturas();
    if (!AcrescentaFaixa(faturas, EdtFatura->text(), EdtFatura1->text())) {
        MensagemTitulo(this, QStringLiteral("Números de Fatura inválido!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONWARNING);
        return;
    }
    // New numbers are only ever appended, so the rows already shown match the head of the result.
    // With 3 rows and 5 results, just indexes 3 and 4 are added.
    for (int i = lstFatura->count(); i < faturas.size(); ++i)
        lstFatura->addItem(QString::number(faturas[i]));
    // The last number becomes the start of the next range; adding it again does no harm because
    // duplicates are skipped.
    EdtFatura->setText(EdtFatura1->text().trimmed());
    EdtFatura->setFocus();
}

FiltroFaturaCliente TFRelFatura_Cliente::Filtro() const
{
    FiltroFaturaCliente filtro;
    filtro.porData = Radio_FaturaVencimento->isChecked() ? QStringLiteral("V") : QStringLiteral("E");
    filtro.inicio = DataInicio->date();
    filtro.fim = DataFim->date();
    // Spaces are removed before cutting, so they do not use up any of the 8 characters of the
    // root.
    filtro.raizCnpj = Edt_Cnpj_Cpf->text().remove(QLatin1Char(' ')).left(8);
    filtro.faturas = Faturas();
    return filtro;
}

void TFRelFatura_Cliente::ImprimirClick()
{
    if (!DataInicio->date().isValid() || !DataFim->date().isValid()) {
        avisoObrigatorio(Edt_Cnpj_Cpf);
        return;
    }
    // value() gives an empty text instead of failing if the list is shorter than expected. The two
    // period formulas are placed on either side of the client's name.
    const QStringList periodo = FormulasPeriodo();
    ExecutaRelatorio({.relatorio = CbObs->isChecked() ? QStringLiteral("Fatura_Cliente_obs") : QStringLiteral("Fatura_Cliente"),
                      .parametros = Filtro().parametros(),
                      .formulas = {QStringLiteral("CNPJ_CPF_CLIENTE=") + Edt_Cnpj_Cpf->text().trimmed(),
                                   periodo.value(0), QStringLiteral("NOME_CLIENTE=") + Ed_NomeCliente->text(), periodo.value(1)}});
}
