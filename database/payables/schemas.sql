-- The commission catalog: agents' commission entries, their payment documents and the
-- procedures of the commission movement. Its screens reach it through a connection of their own
-- whose search path puts this schema first.
create schema if not exists comissao_agentes;
