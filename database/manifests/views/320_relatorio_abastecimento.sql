-- The owner of each vehicle, by plate (the registered owner, else the vehicle's own holder), and
-- the company groups as branches: what the fuel order report shows beside each order.
create view dbo.view_veiculo_proprietario as
select v.placa as proprietario_placa, d.documento as proprietario_documento,
       coalesce(c.nome, m.nome, v.nome)::varchar(100) as proprietario_nome
  from dbo.veiculo v
  cross join lateral (select coalesce(nullif(btrim(v.cpf_proprietario), ''), v.cnpj_cpf) as documento) d
  left join dbo.cliente c on c.codigo_cnpj_cpf = d.documento
  left join dbo.motorista m on m.cpf = d.documento;

create view dbo.view_filial as
select g.codigo as filial_codigo, g.sigla as filial_sigla, g.nome as filial_nome
  from dbo.grupoempresa g;
