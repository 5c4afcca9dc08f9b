-- Checks and searches of the fleet records.

-- Whether a CPF is a registered driver ('SIM' / 'NÃO'), with the driver's kind and name.
create function dbo.stored_fk_motorista(cpf varchar(11), inout retorna varchar(3), inout tp_motorista varchar(1),
                                        inout nome varchar(40))
language plpgsql stable as $$
declare
  m dbo.motorista;
begin
  select * into m from dbo.motorista x where x.cpf = btrim(stored_fk_motorista.cpf);
  if not found then
    retorna := 'NÃO';
    tp_motorista := null;
    nome := null;
  else
    retorna := 'SIM';
    tp_motorista := m.tp_motorista;
    nome := m.nome;
  end if;
end;
$$;

-- Clients that may own a vehicle, by CNPJ/CPF prefix, name and address anywhere, and city.
create function dbo.stored_fk_cliente_motorista(codigo_cnpj_cpf varchar(14), nome varchar(100),
                                                endereco varchar(100), cod_cidade integer)
returns table ("CNPJ / CPF" varchar, nome varchar, "Endereço" varchar, "Cidade" varchar)
language sql stable as $$
  select c.codigo_cnpj_cpf::varchar, c.nome::varchar,
         concat_ws(' ', c.endereco_log, c.endereco, c.endereco_nr)::varchar, d.descricao::varchar
    from dbo.cliente c
    left join dbo.cidade d on d.codigo = c.cod_cidade
   where (coalesce(btrim($1), '') = '' or c.codigo_cnpj_cpf like btrim($1) || '%')
     and (coalesce(btrim($2), '') = '' or dbo.normaliza(c.nome) like '%' || dbo.normaliza(btrim($2)) || '%')
     and (coalesce(btrim($3), '') = '' or dbo.normaliza(c.endereco) like '%' || dbo.normaliza(btrim($3)) || '%')
     and ($4 is null or c.cod_cidade = $4)
   order by c.nome
   limit 1000
$$;

-- Whether a vehicle model ('SIM' / 'NÃO') or a vehicle exists.
create function dbo.stored_fk_modeloveiculo(sigla varchar(5), out retorna varchar(3))
language sql stable as $$
  select case when exists (select 1 from dbo.modeloveiculo m where m.sigla = upper(btrim($1))) then 'SIM' else 'NÃO' end
$$;

create function dbo.stored_fk_veiculo(placa varchar(7), out retorna varchar(3))
language sql stable as $$
  select case when exists (select 1 from dbo.veiculo v where v.placa = upper(btrim($1))) then 'SIM' else 'NÃO' end
$$;
