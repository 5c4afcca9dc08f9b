-- Record procedure of the client's policies: inserts ("I"), changes ("A") or deletes ("E") the row
-- `id` of a client and gives back the client. The policy must be an active one of the insurer
-- chosen, and a client links a policy once.
create function dbo.stored_iae_cliente_seguro(
  tipo varchar(1), cod_cnpj_cpf varchar(14), id_seguradora integer, id_apolice integer,
  vl_maximo_por_embarque numeric(19, 2), modal varchar(1), inout ret_cod_cnpj_cpf varchar(14), id integer)
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_seguro.cod_cnpj_cpf, ''));
  seguradora_escolhida integer := stored_iae_cliente_seguro.id_seguradora;
  apolice_escolhida integer := stored_iae_cliente_seguro.id_apolice;
  linha integer := stored_iae_cliente_seguro.id;
  modo varchar := case when stored_iae_cliente_seguro.modal = 'A' then 'A' else 'R' end;
begin
  ret_cod_cnpj_cpf := cliente;
  if tipo = 'E' then
    delete from dbo.cliente_seguro s where s.id = linha and s.cod_cnpj_cpf = cliente;
    if not found then
      raise exception 'Apólice do cliente não cadastrada.';
    end if;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cliente = '' or seguradora_escolhida is null or apolice_escolhida is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente não cadastrado.';
  end if;
  if not exists (select 1 from dbo.seguradora_apolice p
                  where p.id_apolice = apolice_escolhida and p.id_seguradora = seguradora_escolhida and not p.inativa) then
    raise exception 'Apólice inativa ou de outra seguradora.';
  end if;
  if exists (select 1 from dbo.cliente_seguro s
              where s.cod_cnpj_cpf = cliente and s.id_seguradora = seguradora_escolhida and s.id_apolice = apolice_escolhida
                and (tipo = 'I' or s.id <> linha)) then
    raise exception 'Apólice já cadastrada para este cliente.';
  end if;
  if tipo = 'I' then
    insert into dbo.cliente_seguro (cod_cnpj_cpf, id_seguradora, id_apolice, vl_maximo_por_embarque, modal)
    values (cliente, seguradora_escolhida, apolice_escolhida, stored_iae_cliente_seguro.vl_maximo_por_embarque, modo);
  else
    update dbo.cliente_seguro s
       set id_seguradora = seguradora_escolhida, id_apolice = apolice_escolhida,
           vl_maximo_por_embarque = stored_iae_cliente_seguro.vl_maximo_por_embarque, modal = modo
     where s.id = linha and s.cod_cnpj_cpf = cliente;
    if not found then
      raise exception 'Apólice do cliente não cadastrada.';
    end if;
  end if;
end $$;
