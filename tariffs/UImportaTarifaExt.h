#pragma once

// "Importação de Tarifas": a tariff workbook of any column layout imported by mapping its
// columns onto the system's. The clerk names the sheet's model in the preview (an emergency
// matrix is converted first), drags each sheet column onto a system column, picks the kind,
// group, model and validity and applies: every sheet row is imported on its own, the refused
// ones are listed, and the end tells how many were imported and refused.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/ui/Screen.h"

class QCheckBox;
class QDragMoveEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
namespace korv::office {
class Planilha;
}

class TFImportaTarifaDinamica : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaTarifaDinamica(QWidget* parent = nullptr);

    QComboBox *cbTipo, *CbModelo, *CBVigencia;
    QLineEdit* Edt_Grupo;
    QToolButton* SB_PesqGrupoAerea;
    QCheckBox* ckAplicaOrigDest;
    QPushButton *Btn_Enviar, *BitBtn2;
    QListWidget *ListBoxPlanilha, *ListBoxSistema, *ListBoxLigacoes;
    QLabel* Image;
    QLineEdit *Edit1, *Edit2;
    QWidget *Panel10, *PanelMapeamento, *PanelProgress;
    QProgressBar* ProgressBar;

    // The workbook to import and the model the clerk names in the preview (run on opening).
    void Abre(const QString& arquivo);
    int ModeloPreview() const { return m_preview; }
    const QString& Arquivo() const { return m_arquivo; }
    const std::vector<std::pair<QString, QString>>& Ligacoes() const { return m_ligacoes; }

    void cbTipoExit();
    void Edt_GrupoChange();
    void CbModeloChange();
    void SB_PesqGrupoAereaClick();
    // A drop at `ponto` (in the viewport of `alvo`) of the item last clicked in the other list.
    void ListBoxPlanilhaDragDrop(QListWidget* alvo, const QPoint& ponto);
    void ListBoxPlanilhaClick(QListWidget* lista);
    void BitBtn2Click();
    void Btn_EnviarClick();
    void DesenhaLigacoes();
    void ListBoxSistemaDragOver(QDragMoveEvent* arraste);
    void ListBoxPlanilhaKeyUp();

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void montaTela();
    void carregaCamposSistema();
    korv::office::Planilha lePlanilha();
    void habilitaImportacao(bool habilitado);
    bool awb() const;

    QString m_arquivo;
    int m_preview = 0;
    std::vector<std::pair<QString, QString>> m_ligacoes;  // (sheet column, system column)
    QString m_arrastado;
    std::vector<int> m_sequencias;  // parallel to the items of CbModelo
};
