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

-- The lookup of the deadlines per service.
create view dbo.view_prazo_entrega_servico as
select p.sig_origem, p.loc_origem, p.sig_destino, p.loc_destino, p.id_servico, s.ds_servico, p.prz_normal,
       p.prz_emergencia
  from dbo.prazo_entrega_servico p
  left join dbo.servico s on s.id_servico = p.id_servico;

-- The lookup of the client rules by airport code and locality.
create view dbo.view_prazo_entrega_cliente_geral_siglaaerea_localizacao as
select r.id_seq as id, r.cod_cnpj_cpf as cnpj, c.nome, r.sig_competencia_orig as comp_orig,
       r.localizacao_orig as loc_orig, r.sig_competencia_dest as comp_dest, r.localizacao_dest as loc_dest,
       r.id_servico, r.qt_dias_limite, r.hr_limite
  from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r
  left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf;

-- The lookup of the client rules from city to city.
create view dbo.view_prazo_entrega_cliente_geral_por_cidade as
select r.id_seq as id, r.cod_cnpj_cpf as cnpj, c.nome, co.descricao as cidade_orig, cd.descricao as cidade_dest,
       r.id_servico, r.qt_dias_limite, r.hr_limite
  from dbo.prazo_entrega_cliente_geral_por_cidade r
  left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf
  left join dbo.cidade co on co.codigo = r.id_cidade_orig
  left join dbo.cidade cd on cd.codigo = r.id_cidade_dest;

-- The lookup of the cities' locality for the client rules.
create view dbo.view_prazo_entrega_cliente_geral_cidade_localizacao as
select l.id_cidade as codigo, c.descricao, c.sig_estado, l.localidade
  from dbo.prazo_entrega_cliente_geral_cidade_localizacao l
  join dbo.cidade c on c.codigo = l.id_cidade;
