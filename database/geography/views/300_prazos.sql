-- The lookup of client-general deadline rules: the rule, its client, origin code and destination.
create view dbo.view_prazo_entrega_cliente_geral as
select r.id_seq as id, r.cod_cnpj_cpf as cnpj, c.nome, r.sig_competencia_orig as comp_orig,
       cd.descricao as destino, r.id_servico, r.qt_dias_limite, r.hr_limite
  from dbo.prazo_entrega_cliente_geral r
  left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf
  left join dbo.cidade cd on cd.codigo = r.id_cidade_dest;

-- The lookup of the tolerances per modal.
create view dbo.view_prazo_entrega_tolerancia_modal as
select t.id_seq as id, t.id_modal, m.ds_modal as modal, t.tolerancia_coleta, t.tolerancia_entrega
  from dbo.prazo_entrega_modal_tolerancia t
  left join dbo.operacao_modal m on m.id_modal = t.id_modal;
