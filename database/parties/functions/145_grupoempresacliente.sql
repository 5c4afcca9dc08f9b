-- Which company group serves a client's tax id (and, with ativa_radical, every tax id of its
-- 8-digit root), with the number of its next invoice there. The key (group, tax id) is given on
-- insert only: a change keeps it, and the road-invoice flag tp_aplicand is kept as it is.
create function dbo.stored_iae_grupoempresacliente(
  tipo varchar(1), codigo integer, codigo_cnpj_cpf varchar(14), ativa_radical boolean, identificador varchar(25),
  nr_proxima_fatura integer, out retcodigo integer, out retcodigo_cnpj_cpf varchar(14),
  session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  grupo integer := stored_iae_grupoempresacliente.codigo;
  cnpj varchar := btrim(coalesce(stored_iae_grupoempresacliente.codigo_cnpj_cpf, ''));
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if grupo is null or cnpj = '' then
    raise exception 'Informe o grupo e o CNPJ/CPF do cliente!';
  end if;
  if tipo <> 'I' then
    perform 1 from dbo.grupoempresacliente g where g.codigo = grupo and g.codigo_cnpj_cpf = cnpj for update;
    if not found then
      raise exception 'Grupo % não está vinculado ao cliente %.', grupo, cnpj;
    end if;
  end if;
  retcodigo := grupo;
  retcodigo_cnpj_cpf := cnpj;
  if tipo = 'E' then
    delete from dbo.grupoempresacliente g where g.codigo = grupo and g.codigo_cnpj_cpf = cnpj;
    return;
  end if;
  if nr_proxima_fatura is not null and nr_proxima_fatura < 0 then
    raise exception 'Próxima fatura inválida: %.', nr_proxima_fatura;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.grupoempresa g where g.codigo = grupo) then
      raise exception 'Grupo Empresa % não cadastrado.', grupo;
    end if;
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
      raise exception 'CNPJ/CPF % não tem cadastro de cliente.', cnpj;
    end if;
    if exists (select 1 from dbo.grupoempresacliente g where g.codigo = grupo and g.codigo_cnpj_cpf = cnpj) then
      raise exception 'O cliente % já está vinculado ao grupo %.', cnpj, grupo;
    end if;
    insert into dbo.grupoempresacliente (codigo, codigo_cnpj_cpf, ativa_radical, identificador, nr_proxima_fatura)
    values (grupo, cnpj, coalesce(ativa_radical, true), identificador, nr_proxima_fatura);
  else
    update dbo.grupoempresacliente g
       set ativa_radical = coalesce(stored_iae_grupoempresacliente.ativa_radical, g.ativa_radical),
           identificador = stored_iae_grupoempresacliente.identificador,
           nr_proxima_fatura = stored_iae_grupoempresacliente.nr_proxima_fatura
     where g.codigo = grupo and g.codigo_cnpj_cpf = cnpj;
  end if;
end $$;
