-- The operation modals offered for a goods content: those that apply to pick-ups.
create view dbo.view_operacao_modal_coleta as
select m.id_modal, m.ds_modal, m.tp_emergencia, m.tp_exigekm
  from dbo.operacao_modal m
 where m.aplica_em_coleta;
