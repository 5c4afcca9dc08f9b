/*
 * Asks for two document numbers and runs the report on them. The constructor builds both boxes
 * with one lambda and lets only digits in, which ImprimirClick counts on when it turns the texts
 * into numbers; an empty box stops the run with a message.
 */
#include "management/telas/URelCTAAWB.h"

#include <QGridLayout>
#include <QRegularExpressionValidator>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"

TFRelCTAAWB::TFRelCTAAWB(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelCTAAWB"), QStringLiteral("Listagem CTA em AWB"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const auto cria = [this](const QString& nome, const QString& rotulo, int coluna) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(nome);
        // Eighteen digits stay below the 64-bit limit of 9223372036854775807, so toLongLong cannot
        // overflow on typed text. Zero digits are allowed too, so emptiness is checked on
        // printing.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), edit));
        m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_") + nome, rotulo, true), m_linha, coluna);
        m_grade->addWidget(edit, m_linha + 1, coluna);
        return edit;
    };
    EdtAwbIni = cria(QStringLiteral("EdtAwbIni"), QStringLiteral("Inicio"), 0);
    EdtAwbFim = cria(QStringLiteral("EdtAwbFim"), QStringLiteral("Fim"), 1);
    // The lambda leaves m_linha alone to keep both boxes side by side; this steps over the label
    // row and the edit row before the buttons.
    m_linha += 2;
    criaBotoes();
}

void TFRelCTAAWB::ImprimirClick()
{
    const std::optional<qlonglong> inicio = EdtAwbIni->text().isEmpty() ? std::nullopt : std::optional(EdtAwbIni->text().toLongLong());
    const std::optional<qlonglong> fim = EdtAwbFim->text().isEmpty() ? std::nullopt : std::optional(EdtAwbFim->text().toLongLong());
    if (!inicio || !fim) {
        MensagemTitulo(this, QStringLiteral("Informe o intervalo de AWB's!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ExecutaRelatorio({.relatorio = QStringLiteral("CtaAwb"),
                      .parametros = {{QStringLiteral("house_ini"), *inicio}, {QStringLiteral("house_fim"), *fim}}});
}
