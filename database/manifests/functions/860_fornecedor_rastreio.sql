-- Tracking-equipment suppliers and their limits per client.

create function dbo.valida_fornecedor_equipamento_rastreio(tipo varchar, linha dbo.fornecedor_equipamento_rastreio)
returns dbo.fornecedor_equipamento_rastreio
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.descricao := upper(btrim(linha.descricao));
  if coalesce(linha.descricao, '') = '' then
    raise exception 'Por favor informe a Descrição!';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.fornecedor_equipamento_rastreio', 'ret_id', 'Fornecedor de Equipamento de Rastreio');

-- Adds ('I') or removes ('E') a client's limit under a supplier. Refusals come back in ret_msg and
-- write nothing: a supplier or client that does not exist, a client already limited under the
-- supplier, a limit to remove that is not there.
create function dbo.stored_iae_fornecedor_equipamento_rastreio_cliente(
  tipo varchar(1), id_fornecedor_equipamento_rastreio integer, cd_cnpj_cpf varchar(14), vl_limite numeric(19,4),
  inout ret_id_fornecedor_equipamento_rastreio integer, inout ret_msg varchar(255))
language plpgsql as $$
declare
  fornecedor integer := stored_iae_fornecedor_equipamento_rastreio_cliente.id_fornecedor_equipamento_rastreio;
  cliente varchar(14) := btrim(stored_iae_fornecedor_equipamento_rastreio_cliente.cd_cnpj_cpf);
begin
  perform dbo.exige_usuario();
  ret_msg := '';
  ret_id_fornecedor_equipamento_rastreio := fornecedor;
  if not exists (select 1 from dbo.fornecedor_equipamento_rastreio f where f.id = fornecedor) then
    ret_msg := 'Fornecedor de Equipamento de Rastreio não cadastrado.';
    return;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
      ret_msg := 'Cliente não cadastrado.';
      return;
    end if;
    if exists (select 1 from dbo.fornecedor_equipamento_rastreio_cliente r
                where r.id_fornecedor_equipamento_rastreio = fornecedor and r.cd_cnpj_cpf = cliente) then
      ret_msg := 'Cliente já possui limite cadastrado para este fornecedor.';
      return;
    end if;
    insert into dbo.fornecedor_equipamento_rastreio_cliente (id_fornecedor_equipamento_rastreio, cd_cnpj_cpf, vl_limite)
    values (fornecedor, cliente, coalesce(stored_iae_fornecedor_equipamento_rastreio_cliente.vl_limite, 0));
  elsif tipo = 'E' then
    delete from dbo.fornecedor_equipamento_rastreio_cliente r
     where r.id_fornecedor_equipamento_rastreio = fornecedor and r.cd_cnpj_cpf = cliente;
    if not found then
      ret_msg := 'Cliente não possui limite neste fornecedor.';
    end if;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;
