-- The lookup of the weekday rules: the client and service of each, with the weekday and segment.
create view dbo.view_prazo_entrega_dia_semana as
select r.id_seq as id, r.cod_cnpj_cpf as cnpj, c.nome, r.id_servico, s.ds_servico, r.dia_semana, r.tp_trecho,
       r.qt_dias_limite, r.hr_limite
  from dbo.prazo_entrega_dia_semana r
  left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf
  left join dbo.servico s on s.id_servico = r.id_servico;
