-- Record procedure of a seller. The company group must exist; a supervisor must be another
-- seller that does not report, directly or through others, to this one.
create function dbo.stored_iae_vendedor(tipo varchar(1), codigo integer, nome varchar(50), fone_com varchar(30),
                                        fone_res varchar(30), celular varchar(30), cod_grupoempresa integer,
                                        perc_comissao numeric(10,4), garantia numeric(19,4), email varchar(100),
                                        inout retornacod integer, codigo_supervisor integer)
language plpgsql as $$
declare
  vendedor integer := stored_iae_vendedor.codigo;
  supervisor integer := stored_iae_vendedor.codigo_supervisor;
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.vendedor v where v.codigo_supervisor = vendedor) then
      raise exception 'O Vendedor % é supervisor de outros vendedores.', vendedor;
    end if;
    delete from dbo.vendedor v where v.codigo = vendedor;
    if not found then
      raise exception 'Vendedor % não cadastrado.', vendedor;
    end if;
    retornacod := vendedor;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if btrim(coalesce(stored_iae_vendedor.nome, '')) = '' or stored_iae_vendedor.cod_grupoempresa is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = stored_iae_vendedor.cod_grupoempresa) then
    raise exception 'Grupo de Empresa não Existe.';
  end if;
  if supervisor is not null then
    if not exists (select 1 from dbo.vendedor v where v.codigo = supervisor) then
      raise exception 'Supervisor % não cadastrado.', supervisor;
    end if;
    if supervisor = vendedor then
      raise exception 'O Vendedor não pode ser o seu próprio supervisor.';
    end if;
    if tipo = 'A' and exists (
         with recursive acima(codigo) as (
           select supervisor
           union
           select v.codigo_supervisor from dbo.vendedor v join acima a on v.codigo = a.codigo
            where v.codigo_supervisor is not null)
         select 1 from acima a where a.codigo = vendedor) then
      raise exception 'O Supervisor % responde a este vendedor.', supervisor;
    end if;
  end if;

  if tipo = 'I' then
    insert into dbo.vendedor as v (nome, fone_com, fone_res, celular, cod_grupoempresa, perc_comissao, garantia,
                                   email, codigo_supervisor)
    values (upper(btrim(stored_iae_vendedor.nome)), stored_iae_vendedor.fone_com, stored_iae_vendedor.fone_res,
            stored_iae_vendedor.celular, stored_iae_vendedor.cod_grupoempresa,
            coalesce(stored_iae_vendedor.perc_comissao, 0), coalesce(stored_iae_vendedor.garantia, 0),
            stored_iae_vendedor.email, supervisor)
    returning v.codigo into vendedor;
  else
    update dbo.vendedor v
       set nome = upper(btrim(stored_iae_vendedor.nome)), fone_com = stored_iae_vendedor.fone_com,
           fone_res = stored_iae_vendedor.fone_res, celular = stored_iae_vendedor.celular,
           cod_grupoempresa = stored_iae_vendedor.cod_grupoempresa,
           perc_comissao = coalesce(stored_iae_vendedor.perc_comissao, 0),
           garantia = coalesce(stored_iae_vendedor.garantia, 0), email = stored_iae_vendedor.email,
           codigo_supervisor = supervisor
     where v.codigo = vendedor;
    if not found then
      raise exception 'Vendedor % não cadastrado.', vendedor;
    end if;
  end if;
  retornacod := vendedor;
end $$;
