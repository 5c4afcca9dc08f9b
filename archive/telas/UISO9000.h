#pragma once

// The library of a quality standard: mirrors the source folder to the server folder, registers
// the tree in the database and previews it (page "Sincronizar pastas"), or sends one file (page
// "Enviar arquivo"). Stays on top; a timer repeats the synchronisation until the user changes
// page.
//
// Objects: edtCaminho, edtDRIVE_ISO, SpeedButton1, SpeedButton4, PageControl (TabSheetTodos,
// TabSheetEnviaArquivo), TreeView, EditFile, SpeedButton2, btnAtualizar, Memo1, StatusBar,
// ProgressBar, Timer1.

#include "archive/UBibliotecaIso.h"
#include "platform/ui/Screen.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

class TFrmISO9000 : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFrmISO9000(QWidget* parent = nullptr);
    ~TFrmISO9000() override;

    void DefineNormaISO(const QString& norma);
    void btnAtualizarClick();
    void TreeViewDblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    bool EmExecucao() const { return m_emExecucao; }

    QLineEdit* edtCaminho;
    QLineEdit* edtDRIVE_ISO;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton4;
    QTabWidget* PageControl;
    QWidget* TabSheetTodos;
    QWidget* TabSheetEnviaArquivo;
    QTreeWidget* TreeView;
    QLineEdit* EditFile;
    QToolButton* SpeedButton2;
    QPushButton* btnAtualizar;
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar;
    QProgressBar* ProgressBar;
    QTimer* Timer1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RegistraLogISO(const QString& texto);
    void SincronizaISO();
    void EnviaArquivo();
    void MontaArvoreISO(const QList<EntradaIso>& entradas);
    void Conclui();
    void EscolhePasta(QLineEdit* edit, const QString& titulo);
    QString PastaOrigem() const;
    QString PastaDestino() const;

    QString m_norma;
    std::unique_ptr<TBibliotecaIso> m_biblioteca;
    bool m_emExecucao = false;
};
